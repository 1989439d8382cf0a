#include "batch/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "commands/SystemReason.h"
#include "resources/StringTable.h"

namespace keldan::batch {
namespace {

namespace fs = std::filesystem;

// A path through which the process reaches one of its own descriptors: what it names is
// whatever the descriptor is (the terminal, a pipe, the file the shell redirected to), and
// replacing the file behind it would cut the descriptor off from it.
bool NamesADescriptor(const std::string& path) {
    std::error_code ec;
    const std::string p = fs::absolute(path, ec).lexically_normal().string();
    if (ec) return false;
    if (p == "/dev/stdout" || p == "/dev/stderr" || p.rfind("/dev/fd/", 0) == 0) return true;
    if (p.rfind("/proc/", 0) != 0) return false;
    const auto fd = p.find("/fd/", 6);
    return fd != std::string::npos && p.find('/', 6) == fd;
}

int OpenInPlace(const std::string& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool OutputFile::fail(const char* what, int reason, std::string& error) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    error = KELDAN_TR("Файл '") + path_ + "' " + what + ": " + SystemReasonText(reason) + ".";
    return false;
}

bool OutputFile::open(std::string& error) {
    struct stat st {};
    const bool exists = ::stat(path_.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return fail(KELDAN_TR("не открыт"), errno, error);
    if (exists && S_ISDIR(st.st_mode)) return fail(KELDAN_TR("не открыт"), EISDIR, error);
    const bool descriptor = NamesADescriptor(path_);
    if ((exists && !S_ISREG(st.st_mode)) || descriptor) {
        // Never replaced: a device or a pipe stays what it is, and output to a descriptor's
        // regular file goes after what the process has written there.
        fd_ = OpenInPlace(path_, exists && S_ISREG(st.st_mode) ? O_APPEND : exists ? 0 : O_CREAT);
        return fd_ >= 0 || fail(KELDAN_TR("не открыт"), errno, error);
    }
    struct stat link {};
    if (!exists && ::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // A link to a file not there yet: there is nothing to lose, the file is made through it.
        fd_ = OpenInPlace(path_, O_CREAT | O_TRUNC);
        return fd_ >= 0 || fail(KELDAN_TR("не открыт"), errno, error);
    }
    std::error_code ec;
    target_ = exists ? fs::canonical(path_, ec).string() : path_;
    if (ec) return fail(KELDAN_TR("не открыт"), ec.value(), error);
    // A file its owner keeps from being written is not replaced behind their back either.
    if (exists && ::access(target_.c_str(), W_OK) != 0)
        return fail(KELDAN_TR("не открыт"), errno, error);
    for (int attempt = 0; fd_ < 0; ++attempt) {
        const std::string name =
            target_ + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd_ = OpenInPlace(name, O_CREAT | O_EXCL);
        if (fd_ >= 0) {
            temporary_ = name;
        } else if (errno != EEXIST || attempt == 100) {
            return fail(KELDAN_TR("не открыт"), errno, error);
        }
    }
    // The new file keeps the permissions of the one it replaces.
    if (exists) (void)::fchmod(fd_, st.st_mode & 07777);
    return true;
}

bool OutputFile::write(std::string_view text, std::string& error) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd_, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(KELDAN_TR("не записан"), n < 0 ? errno : ENOSPC, error);
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool OutputFile::commit(std::string& error) {
    if (!temporary_.empty() && ::fsync(fd_) != 0)
        return fail(KELDAN_TR("не записан"), errno, error);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0 && errno != EINTR) return fail(KELDAN_TR("не записан"), errno, error);
    if (temporary_.empty()) return true;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        return fail(KELDAN_TR("не записан"), errno, error);
    temporary_.clear();
    return true;
}

bool WriteOutputFile(const std::string& path, std::string_view text, std::string& error) {
    OutputFile file(path);
    return file.open(error) && file.write(text, error) && file.commit(error);
}

}  // namespace keldan::batch
