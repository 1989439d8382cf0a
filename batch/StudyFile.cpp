/*
 * Loads a study file into memory under a size limit, turning each failure into a message. The path
 * is opened once, and the type and size checks and the reading all use that descriptor, so what
 * was checked is what is read.
 */
#include "batch/StudyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "commands/SystemReason.h"
#include "resources/StringTable.h"

namespace keldan::batch {
namespace {

std::string tooLarge() {
    return KELDAN_TR("файл исследования больше ") + std::to_string(kMaxStudyFileBytes >> 20) +
           KELDAN_TR(" МБ.");
}

// Reads to the end, or one byte past the limit: the file may have grown since it was measured.
bool readUpTo(int fd, std::size_t expected, std::string& bytes) {
    // One spare byte lets the end show without growing the buffer: a 10-byte file gets 11 bytes,
    // the first read can fill 10 and the next returns 0.
    bytes.assign(std::min(expected, kMaxStudyFileBytes) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        // A full buffer must grow before the next read, because a read of zero bytes returns 0 and
        // would pass for the end. Once it holds limit + 1 bytes, the caller knows the file is too
        // large.
        if (got == bytes.size()) {
            if (bytes.size() > kMaxStudyFileBytes) break;
            bytes.resize(std::min(bytes.size() * 2, kMaxStudyFileBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // Cuts off the zero bytes that were never filled.
    bytes.resize(got);
    return true;
}

}  // namespace

std::optional<std::string> ReadStudyFile(const std::string& path, std::string& error) {
    // O_NONBLOCK: opening a FIFO without a writer must not wait for one.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error =
            std::string(KELDAN_TR("файл исследования не открыт: ")) + SystemReasonText(errno) + ".";
        return std::nullopt;
    }
    struct stat st {};
    // Stays nullopt through every refusal below; an empty file gives an empty string instead. All
    // branches meet at the single close.
    std::optional<std::string> text;
    std::string bytes;
    if (::fstat(fd, &st) != 0) {
        error =
            std::string(KELDAN_TR("файл исследования не открыт: ")) + SystemReasonText(errno) + ".";
    } else if (S_ISDIR(st.st_mode)) {
        error = KELDAN_TR("это каталог, а не файл исследования.");
    } else if (!S_ISREG(st.st_mode)) {
        error =
            KELDAN_TR("это не обычный файл (канал, устройство или сокет), а не файл исследования.");
    } else if (static_cast<unsigned long long>(st.st_size) > kMaxStudyFileBytes) {
        error = tooLarge();
    } else if (!readUpTo(fd, static_cast<std::size_t>(st.st_size), bytes)) {
        error = std::string(KELDAN_TR("файл исследования не прочитан: ")) +
                SystemReasonText(errno) + ".";
    } else if (bytes.size() > kMaxStudyFileBytes) {
        error = tooLarge();
    } else {
        text = std::move(bytes);
    }
    ::close(fd);
    return text;
}

}  // namespace keldan::batch
