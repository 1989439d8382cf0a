#include "report/ReportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace keldan {
namespace {

int openForAppend(const std::string& path) {
    // O_NONBLOCK only for the open itself: a FIFO without a reader must fail, not hang the save.
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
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

// Cuts a regular file back to the size it had before the append; other files cannot be cut and
// have no earlier content to keep.
bool cutBack(int fd, bool regular, off_t before, std::size_t written) {
    if (written == 0 || !regular) return true;
    int rc;
    do {
        rc = ::ftruncate(fd, before);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

AppendOutcome failAndClose(int fd, int error, bool regular, off_t before, std::size_t written) {
    AppendOutcome out{AppendOutcome::Failure::Write, error};
    out.restored = cutBack(fd, regular, before, written);
    ::close(fd);
    return out;
}

}  // namespace

AppendOutcome AppendWhole(const std::string& path, std::string_view bytes, bool sync) {
    const int fd = openForAppend(path);
    if (fd < 0) return {AppendOutcome::Failure::Open, errno};

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return {AppendOutcome::Failure::Open, e};
    }
    const bool regular = S_ISREG(st.st_mode);
    const off_t before = st.st_size;

    // A write may take only part of the bytes (a signal, a file-size limit): go on with the rest
    // until all is written or a write fails.
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failAndClose(fd, errno, regular, before, written);
        }
        if (n == 0) return failAndClose(fd, ENOSPC, regular, before, written);
        written += static_cast<std::size_t>(n);
    }

    // A full disk or a failing device may show itself only here. Devices that cannot be synced
    // (EINVAL) have taken the bytes already.
    if (sync && ::fsync(fd) != 0 && errno != EINVAL)
        return failAndClose(fd, errno, regular, before, written);

    // On Linux the descriptor is gone after close whatever it returns, so EINTR is no failure.
    if (::close(fd) != 0 && errno != EINTR) return {AppendOutcome::Failure::Close, errno, false};
    return {};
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
