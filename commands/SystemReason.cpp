/*
 * Turns a system error number into words that a warning can show to the person. The table is
 * searched from the top, the first entry with the number gives the text, and a number without an
 * entry is shown as a code instead. The entries use the platform's errno names, some of them, such
 * as EUCLEAN and ENOMEDIUM, specific to Linux, so the table compiles only where these are defined.
 */
#include "commands/SystemReason.h"
#include "resources/StringTable.h"

#include <cerrno>

namespace keldan {
namespace {

// The text is the source wording, not yet translated: the table is fixed at compile time, so
// SystemReasonText applies the translation at each lookup.
struct Reason {
    int error;
    const char* text;
};

// Every failure that opening, locking, reading, writing, syncing, closing, renaming, truncating
// or removing a file can report on this system, in the words a warning of ours uses.
constexpr Reason kReasons[] = {
    {EPERM, KELDAN_TEXT("Операция не разрешена")},
    {ENOENT, KELDAN_TEXT("Нет такого файла или папки")},
    {EINTR, KELDAN_TEXT("Операция прервана сигналом")},
    {EIO, KELDAN_TEXT("Ошибка ввода-вывода")},
    {ENXIO, KELDAN_TEXT("Нет такого устройства или адреса")},
    {EBADF, KELDAN_TEXT("Неверный дескриптор файла")},
    {EAGAIN, KELDAN_TEXT("Ресурс временно недоступен")},
    {ENOMEM, KELDAN_TEXT("Недостаточно памяти")},
    {EACCES, KELDAN_TEXT("Доступ запрещен")},
    {EFAULT, KELDAN_TEXT("Неверный адрес")},
    {EBUSY, KELDAN_TEXT("Устройство или ресурс занят")},
    {EEXIST, KELDAN_TEXT("Файл уже существует")},
    {EXDEV, KELDAN_TEXT("Ссылка между разными файловыми системами")},
    {ENODEV, KELDAN_TEXT("Нет такого устройства")},
    {ENOTDIR, KELDAN_TEXT("Часть пути не папка")},
    {EISDIR, KELDAN_TEXT("Это папка")},
    {EINVAL, KELDAN_TEXT("Недопустимый аргумент")},
    {ENFILE, KELDAN_TEXT("Открыто слишком много файлов в системе")},
    {EMFILE, KELDAN_TEXT("Открыто слишком много файлов")},
    {ETXTBSY, KELDAN_TEXT("Файл занят выполняемой программой")},
    {EFBIG, KELDAN_TEXT("Файл слишком велик")},
    {ENOSPC, KELDAN_TEXT("Нет места на диске")},
    {ESPIPE, KELDAN_TEXT("Недопустимое позиционирование")},
    {EROFS, KELDAN_TEXT("Файловая система только для чтения")},
    {EMLINK, KELDAN_TEXT("Слишком много ссылок")},
    {EPIPE, KELDAN_TEXT("Канал закрыт читающей стороной")},
    {EDEADLK, KELDAN_TEXT("Блокировка привела бы к взаимоблокировке")},
    {ENAMETOOLONG, KELDAN_TEXT("Слишком длинное имя файла")},
    {ENOLCK, KELDAN_TEXT("Нет свободных блокировок")},
    {ENOSYS, KELDAN_TEXT("Функция не реализована")},
    {ENOTEMPTY, KELDAN_TEXT("Папка не пуста")},
    {ELOOP, KELDAN_TEXT("Слишком много уровней символьных ссылок")},
    {EOVERFLOW, KELDAN_TEXT("Значение слишком велико для типа данных")},
    {EILSEQ, KELDAN_TEXT("Недопустимый символ в имени")},
    {EOPNOTSUPP, KELDAN_TEXT("Операция не поддерживается")},
    {ENOBUFS, KELDAN_TEXT("Нет места в буфере")},
    {ETIMEDOUT, KELDAN_TEXT("Время ожидания истекло")},
    {ENOTCONN, KELDAN_TEXT("Нет соединения")},
    {ESTALE, KELDAN_TEXT("Устаревший дескриптор файла")},
    {EDQUOT, KELDAN_TEXT("Превышена дисковая квота")},
    {ENOMEDIUM, KELDAN_TEXT("Носитель не найден")},
    {EREMOTEIO, KELDAN_TEXT("Ошибка ввода-вывода на удаленной стороне")},
    {ECANCELED, KELDAN_TEXT("Операция отменена")},
    {EUCLEAN, KELDAN_TEXT("Структура файловой системы нуждается в очистке")},
};

}  // namespace

// The number is an argument and errno is not read here, so a caller can keep the value of the
// failed call while later calls change errno. One entry serves both names of a failure: on Linux
// EAGAIN and EWOULDBLOCK are the same number, and a second entry for it would not be reached.
std::string SystemReasonText(int error) {
    // EWOULDBLOCK and ENOTSUP are other names of EAGAIN and EOPNOTSUPP here.
    for (const Reason& r : kReasons)
        if (r.error == error) return Translated(r.text);
    // Numbers absent from the table end here, 0 among them, which gives the phrase followed by 0.
    return KELDAN_TR("код ошибки ") + std::to_string(error);
}

}  // namespace keldan
