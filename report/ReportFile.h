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
    // Bytes of a torn section, left by an earlier save that was killed in the middle of its
    // write, that were cut off the end of the file before this append.
    long long tornBytesRemoved = 0;
    bool ok() const { return failure == Failure::None; }
};

// Appends `bytes` to the file at `path`, creating it when absent, in one piece: afterwards the
// file holds either its earlier content followed by all of `bytes`, or, when a write or the sync
// fails, its earlier content only (`restored` says whether cutting back the part already written
// succeeded). A failed close comes after a successful sync, so the bytes are most likely there.
//
// Appenders in other processes are serialised by an advisory lock on the file, held across the
// write and any cut-back, so a cut-back never takes away what another process appended. SIGTERM,
// SIGINT and SIGHUP wait until the append is over; a file-size limit fails the write instead of
// ending the process. For a kill that cannot wait, the size before the write is kept in a record
// beside the file (InFlightRecordPath) while the write is in flight; the next append, by any
// process, cuts a torn tail back to that size first and says so in `tornBytesRemoved`.
//
// Without `sync` the bytes are left to the system's cache: a caller appending many sections
// calls SyncFile once after the last.
AppendOutcome AppendWhole(const std::string& path, std::string_view bytes, bool sync = true);

// Puts what was appended to the file at `path` on the disk: 0, or the errno of the failure.
int SyncFile(const std::string& path);

// Where the record of an append in flight is kept: beside the file the path leads to, so every
// spelling of the path (a symbolic link included) finds the same record.
std::string InFlightRecordPath(const std::string& path);

}  // namespace keldan
