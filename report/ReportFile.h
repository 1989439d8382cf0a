#pragma once

#include <string>
#include <string_view>
#include <utility>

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

// The results file held open for a run of many saves (the batch runner's). It is opened once
// (an existing file by Open, before the run, so that a FIFO's reader sees one writer for the
// whole run; an absent one by the first append) and locked once, at the first append, until
// Finish: the sections of one run follow each other in the file. Each append keeps every promise
// of AppendWhole, the cut-back of a torn tail included (at the first append), but costs only
// the write and the record's update: the record of an append in flight is created once and
// rewritten in place before and after each write. Nothing is synced before Finish.
class ResultsFileSession {
  public:
    explicit ResultsFileSession(std::string path);
    ~ResultsFileSession();
    ResultsFileSession(const ResultsFileSession&) = delete;
    ResultsFileSession& operator=(const ResultsFileSession&) = delete;

    const std::string& path() const { return path_; }
    bool isOpen() const { return fd_ >= 0; }

    // Opens the file if it exists: 0, or the errno of the failure (ENOENT is none: the file is
    // created later). Nothing is created or changed.
    int Open();

    AppendOutcome Append(std::string_view bytes);

    // Puts what was appended on the disk and closes the file: 0, or the errno of the failure.
    int Finish();

  private:
    bool lock(int& error);
    void updateRecord(long long before, long long after);
    void closeAll();

    std::string path_;
    int fd_ = -1;
    bool regular_ = false;
    bool locked_ = false;
    bool appended_ = false;
    std::string recordPath_;
    int recordFd_ = -1;
};

// Puts what was appended to the file at `path` on the disk: 0, or the errno of the failure.
int SyncFile(const std::string& path);

// Where the record of an append in flight is kept: beside the file the path leads to, so every
// spelling of the path (a symbolic link included) finds the same record.
std::string InFlightRecordPath(const std::string& path);

}  // namespace keldan
