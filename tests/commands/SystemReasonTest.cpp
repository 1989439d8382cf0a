// The reasons a warning gives for a failed file operation: Russian for every failure the file
// calls can report, a number for anything else, never the system's English words.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "commands/SystemReason.h"

namespace keldan {
namespace {

bool HasLatinLetter(const std::string& text) {
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
}

// What open, read, write, close, fsync, rename, unlink, stat, lseek, ftruncate, flock and fcntl's
// locks list among their failures, and what network and removable file systems add to them.
constexpr int kFileOperationErrors[] = {
    EPERM,  ENOENT,    EINTR,     EIO,        ENXIO,     EBADF,        EAGAIN,    EWOULDBLOCK,
    ENOMEM, EACCES,    EFAULT,    EBUSY,      EEXIST,    EXDEV,        ENODEV,    ENOTDIR,
    EISDIR, EINVAL,    ENFILE,    EMFILE,     ETXTBSY,   EFBIG,        ENOSPC,    ESPIPE,
    EROFS,  EMLINK,    EPIPE,     EDEADLK,    ENOLCK,    ENAMETOOLONG, ENOSYS,    ENOTEMPTY,
    ELOOP,  EOVERFLOW, EILSEQ,    EOPNOTSUPP, ENOTSUP,   ENOBUFS,      ETIMEDOUT, ENOTCONN,
    ESTALE, EDQUOT,    ENOMEDIUM, EREMOTEIO,  ECANCELED, EUCLEAN};

TEST(SystemReason, EveryFileOperationFailureIsToldInRussian) {
    for (int error : kFileOperationErrors) {
        const std::string text = SystemReasonText(error);
        SCOPED_TRACE(std::to_string(error) + ": " + text);
        EXPECT_FALSE(text.empty());
        EXPECT_FALSE(HasLatinLetter(text));
        EXPECT_EQ(text.find("код ошибки"), std::string::npos) << "no text of its own";
    }
}

// The failures a person meets most, by their words; two different failures never read alike.
TEST(SystemReason, CommonFailuresByTheirWords) {
    const std::pair<int, const char*> cases[] = {
        {ENOENT, "Нет такого файла или папки"},
        {EACCES, "Доступ запрещен"},
        {EPERM, "Операция не разрешена"},
        {ENOSPC, "Нет места на диске"},
        {EROFS, "Файловая система только для чтения"},
        {EISDIR, "Это папка"},
        {ENXIO, "Нет такого устройства или адреса"},
        {EFBIG, "Файл слишком велик"},
        {EDQUOT, "Превышена дисковая квота"},
        {EIO, "Ошибка ввода-вывода"},
    };
    for (auto [error, text] : cases) EXPECT_EQ(SystemReasonText(error), text) << error;
    for (int a : kFileOperationErrors) {
        for (int b : kFileOperationErrors) {
            if (a == b) continue;
            EXPECT_NE(SystemReasonText(a), SystemReasonText(b)) << a << " " << b;
        }
    }
}

// Anything no file operation reports is given by its number, not in the system's words.
TEST(SystemReason, OtherFailuresByTheirNumber) {
    for (int error : {ECHILD, ESRCH, EDOM, ERANGE, ENOTSOCK, 0, 9999, -3})
        EXPECT_EQ(SystemReasonText(error), "код ошибки " + std::to_string(error));
}

}  // namespace
}  // namespace keldan
