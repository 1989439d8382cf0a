#include "report/ReportFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace keldan {
namespace {

constexpr const char kRecordSuffix[] = ".inflight";
constexpr const char kRecordTag[] = "keldan-inflight";

int openForAppend(const std::string& path, bool create = true) {
    // O_NONBLOCK only for the open itself: a FIFO without a reader must fail, not hang the save.
    int fd;
    do {
        fd = ::open(path.c_str(),
                    O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT : 0), 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

int retryEintr(int (*call)(int, int), int fd, int arg) {
    int rc;
    do {
        rc = call(fd, arg);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

bool truncateTo(int fd, off_t size) {
    int rc;
    do {
        rc = ::ftruncate(fd, size);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool writeAll(int fd, const char* data, std::size_t size, std::size_t& written, int& error) {
    written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        if (n == 0) {
            error = ENOSPC;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// A file-size limit must fail the write, not end the process with half a section written. A
// handler the program installed itself is left alone.
void ignoreFileSizeSignal() {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
}

// Holds SIGTERM, SIGINT and SIGHUP back while an append is in flight; they are delivered when the
// append is over.
class StopSignalsHeld {
  public:
    StopSignalsHeld() {
        sigset_t held;
        ::sigemptyset(&held);
        ::sigaddset(&held, SIGTERM);
        ::sigaddset(&held, SIGINT);
        ::sigaddset(&held, SIGHUP);
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~StopSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void syncDirectory(const std::string& path) {
    const int dir = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

// The record of an append in flight: the file's size before the write and the size the write
// will leave. A record that was itself torn lacks its line end and is no record: the append it
// announced had not begun.
struct InFlight {
    long long before = 0;
    long long after = 0;
};

bool readRecord(const std::string& recordPath, InFlight& record) {
    const int fd = ::open(recordPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    char text[128];
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return n == 0;  // an empty record: present, holds nothing to act on
    text[n] = '\0';
    char tag[32];
    char end = 0;
    if (std::sscanf(text, "%31s %lld %lld%c", tag, &record.before, &record.after, &end) != 4 ||
        end != '\n' || std::string(tag) != kRecordTag || record.before < 0 ||
        record.after < record.before) {
        record = {};
    }
    return true;
}

// Cuts back a torn tail an interrupted append left behind. The size must lie strictly between
// the two sizes of the record: at `after` the write was whole, and below `before` the person has
// shortened the file since; both are left as they are.
bool rollBackTornTail(int fd, const std::string& recordPath, off_t size, long long& removed,
                      int& error) {
    InFlight record;
    if (!readRecord(recordPath, record)) return true;
    if (record.before < size && size < record.after) {
        if (!truncateTo(fd, static_cast<off_t>(record.before))) {
            error = errno;
            return false;
        }
        removed = size - record.before;
    }
    ::unlink(recordPath.c_str());
    return true;
}

// Writes the record before the append. Without it (a directory that takes no new files) the
// append goes on: only a kill in the middle of this very write would then go unnoticed.
// Without `durable` the record only has to outlive a kill of this process, which the system's
// cache does; with it, it must outlive a power cut too.
bool writeRecord(const std::string& recordPath, off_t before, std::size_t bytes, bool durable) {
    const int fd = ::open(recordPath.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) return false;
    char text[128];
    const int n = std::snprintf(text, sizeof text, "%s %lld %lld\n", kRecordTag,
                                static_cast<long long>(before),
                                static_cast<long long>(before) + static_cast<long long>(bytes));
    std::size_t written = 0;
    int error = 0;
    const bool ok = writeAll(fd, text, static_cast<std::size_t>(n), written, error) &&
                    (!durable || ::fsync(fd) == 0);
    ::close(fd);
    if (!ok) {
        ::unlink(recordPath.c_str());
        return false;
    }
    if (durable) syncDirectory(recordPath);
    return true;
}

// Opens the file and takes the lock. A file that was renamed or removed while we waited for the
// lock is no longer the one at `path`: open again.
int openLocked(const std::string& path, struct stat& st, int& error) {
    for (int attempt = 0;; ++attempt) {
        const int fd = openForAppend(path);
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            error = errno;
            if (fd >= 0) ::close(fd);
            return -1;
        }
        if (!S_ISREG(st.st_mode)) return fd;  // a device or a pipe: nothing to lock or cut back
        if (retryEintr(::flock, fd, LOCK_EX) != 0) {
            error = errno;
            ::close(fd);
            return -1;
        }
        struct stat named {};
        if (attempt >= 8 || (::stat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev &&
                             named.st_ino == st.st_ino)) {
            // The size that counts is the one under the lock.
            if (::fstat(fd, &st) != 0) {
                error = errno;
                ::close(fd);
                return -1;
            }
            return fd;
        }
        ::close(fd);
    }
}

}  // namespace

std::string InFlightRecordPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return std::string(resolved) + kRecordSuffix;
    return path + kRecordSuffix;
}

AppendOutcome AppendWhole(const std::string& path, std::string_view bytes, bool sync) {
    ignoreFileSizeSignal();
    struct stat st {};
    int error = 0;
    const int fd = openLocked(path, st, error);
    if (fd < 0) return {AppendOutcome::Failure::Open, error};
    const StopSignalsHeld held;

    AppendOutcome out;
    const bool regular = S_ISREG(st.st_mode);
    const std::string recordPath = regular ? InFlightRecordPath(path) : std::string();
    if (regular && !rollBackTornTail(fd, recordPath, st.st_size, out.tornBytesRemoved, error)) {
        ::close(fd);
        return {AppendOutcome::Failure::Write, error, false};
    }
    const off_t before = out.tornBytesRemoved > 0 ? st.st_size - out.tornBytesRemoved : st.st_size;
    const bool recorded =
        regular && !bytes.empty() && writeRecord(recordPath, before, bytes.size(), sync);

    auto fail = [&](int e, std::size_t written) {
        out.failure = AppendOutcome::Failure::Write;
        out.error = e;
        // Other files cannot be cut and have no earlier content to keep.
        out.restored = written == 0 || !regular || truncateTo(fd, before);
        if (recorded && out.restored) ::unlink(recordPath.c_str());
        ::close(fd);
        return out;
    };

    // A write may take only part of the bytes (a signal, a file-size limit): go on with the rest
    // until all is written or a write fails.
    std::size_t written = 0;
    if (!writeAll(fd, bytes.data(), bytes.size(), written, error)) return fail(error, written);

    // A full disk or a failing device may show itself only here. Devices that cannot be synced
    // (EINVAL) have taken the bytes already.
    if (sync && ::fsync(fd) != 0 && errno != EINVAL) return fail(errno, written);
    // Once write() has returned, a kill can no longer tear the section: the record has done its
    // part (without `sync`, the caller's SyncFile puts the file on the disk later).
    if (recorded) ::unlink(recordPath.c_str());

    // On Linux the descriptor is gone after close whatever it returns, so EINTR is no failure.
    // Closing also releases the lock.
    if (::close(fd) != 0 && errno != EINTR) {
        out.failure = AppendOutcome::Failure::Close;
        out.error = errno;
        out.restored = false;
    }
    return out;
}

ResultsFileSession::ResultsFileSession(std::string path) : path_(std::move(path)) {}

ResultsFileSession::~ResultsFileSession() {
    closeAll();
}

int ResultsFileSession::Open() {
    if (fd_ >= 0) return 0;
    fd_ = openForAppend(path_, /*create=*/false);
    return fd_ >= 0 || errno == ENOENT ? 0 : errno;
}

// Opens the file where Open did not, and takes the lock as AppendWhole does: a file that was
// renamed or removed meanwhile is no longer the one at the path, so it is opened again.
bool ResultsFileSession::lock(int& error) {
    ignoreFileSizeSignal();
    for (int attempt = 0;; ++attempt) {
        if (fd_ < 0) fd_ = openForAppend(path_);
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
            error = errno;
            closeAll();
            return false;
        }
        regular_ = S_ISREG(st.st_mode);
        if (!regular_) return locked_ = true;  // a device or a pipe: nothing to lock or cut back
        if (retryEintr(::flock, fd_, LOCK_EX) != 0) {
            error = errno;
            closeAll();
            return false;
        }
        struct stat named {};
        if (attempt >= 8 || (::stat(path_.c_str(), &named) == 0 && named.st_dev == st.st_dev &&
                             named.st_ino == st.st_ino))
            return locked_ = true;
        ::close(fd_);
        fd_ = -1;
    }
}

// The record is always as long, so each update overwrites the whole of the last in one call. A
// record whose two sizes are equal announces nothing: the write it told of is over.
void ResultsFileSession::updateRecord(long long before, long long after) {
    if (recordFd_ < 0) return;
    char text[128];
    const int n =
        std::snprintf(text, sizeof text, "%s %020lld %020lld\n", kRecordTag, before, after);
    if (::pwrite(recordFd_, text, static_cast<std::size_t>(n), 0) != n) {
        // Without the record the saves go on, as AppendWhole's do.
        ::close(recordFd_);
        recordFd_ = -1;
        ::unlink(recordPath_.c_str());
    }
}

AppendOutcome ResultsFileSession::Append(std::string_view bytes) {
    int error = 0;
    const bool first = !locked_;
    if (first && !lock(error)) return {AppendOutcome::Failure::Open, error};
    const StopSignalsHeld held;

    AppendOutcome out;
    off_t before = 0;
    if (regular_) {
        // The size under the lock; a writer that does not lock may have appended since.
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return {AppendOutcome::Failure::Write, errno};
        before = st.st_size;
        if (first) {
            recordPath_ = InFlightRecordPath(path_);
            if (!rollBackTornTail(fd_, recordPath_, before, out.tornBytesRemoved, error))
                return {AppendOutcome::Failure::Write, error, false};
            before -= static_cast<off_t>(out.tornBytesRemoved);
            recordFd_ =
                ::open(recordPath_.c_str(),
                       O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        }
        if (!bytes.empty()) updateRecord(before, before + static_cast<long long>(bytes.size()));
    }

    std::size_t written = 0;
    if (!writeAll(fd_, bytes.data(), bytes.size(), written, error)) {
        out.failure = AppendOutcome::Failure::Write;
        out.error = error;
        out.restored = written == 0 || !regular_ || truncateTo(fd_, before);
        if (out.restored && regular_) updateRecord(before, before);
        return out;
    }
    appended_ = true;
    if (regular_) {
        const long long after = before + static_cast<long long>(bytes.size());
        updateRecord(after, after);
    }
    return out;
}

int ResultsFileSession::Finish() {
    int error = 0;
    if (fd_ >= 0 && appended_ && ::fsync(fd_) != 0 && errno != EINVAL) error = errno;
    // The record goes before the lock: no other save may find it while we hold the file.
    if (recordFd_ >= 0) {
        ::close(recordFd_);
        recordFd_ = -1;
        ::unlink(recordPath_.c_str());
    }
    if (fd_ >= 0 && ::close(fd_) != 0 && errno != EINTR && error == 0) error = errno;
    fd_ = -1;
    locked_ = false;
    return error;
}

void ResultsFileSession::closeAll() {
    if (recordFd_ >= 0) {
        ::close(recordFd_);
        ::unlink(recordPath_.c_str());
        recordFd_ = -1;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    locked_ = false;
}

int SyncFile(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    int error = 0;
    if (::fsync(fd) != 0 && errno != EINVAL) error = errno;
    ::close(fd);
    return error;
}

}  // namespace keldan
