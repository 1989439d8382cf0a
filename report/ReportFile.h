#pragma once

#include <string>
#include <string_view>

namespace keldan {

// How an append to the results file ended.
struct AppendOutcome {
    enum class Failure { None, Open, Write, Close };
    Failure failure = Failure::None;
    int error = 0;         // errno of the call that failed
    bool restored = true;  // the file holds exactly its earlier content
    bool ok() const { return failure == Failure::None; }
};

// Appends `bytes` to the file at `path`, creating it when absent, in one piece: afterwards the
// file holds either its earlier content followed by all of `bytes`, or, when a write or the sync
// fails, its earlier content only (`restored` says whether cutting back the part already written
// succeeded). A failed close comes after a successful sync, so the bytes are most likely there.
// Without `sync` the bytes are left to the system's cache: a caller appending many sections
// calls SyncFile once after the last.
AppendOutcome AppendWhole(const std::string& path, std::string_view bytes, bool sync = true);

// Puts what was appended to the file at `path` on the disk: 0, or the errno of the failure.
int SyncFile(const std::string& path);

}  // namespace keldan
