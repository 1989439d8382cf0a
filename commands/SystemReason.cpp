#include "commands/SystemReason.h"

#include <cerrno>

namespace keldan {
namespace {

struct Reason {
    int error;
    const char* text;
};

// Every failure that opening, locking, reading, writing, syncing, closing, renaming, truncating
// or removing a file can report on this system, in the words a warning of ours uses.
constexpr Reason kReasons[] = {
    {EPERM, "Операция не разрешена"},
    {ENOENT, "Нет такого файла или папки"},
    {EINTR, "Операция прервана сигналом"},
    {EIO, "Ошибка ввода-вывода"},
    {ENXIO, "Нет такого устройства или адреса"},
    {EBADF, "Неверный дескриптор файла"},
    {EAGAIN, "Ресурс временно недоступен"},
    {ENOMEM, "Недостаточно памяти"},
    {EACCES, "Доступ запрещен"},
    {EFAULT, "Неверный адрес"},
    {EBUSY, "Устройство или ресурс занят"},
    {EEXIST, "Файл уже существует"},
    {EXDEV, "Ссылка между разными файловыми системами"},
    {ENODEV, "Нет такого устройства"},
    {ENOTDIR, "Часть пути не папка"},
    {EISDIR, "Это папка"},
    {EINVAL, "Недопустимый аргумент"},
    {ENFILE, "Открыто слишком много файлов в системе"},
    {EMFILE, "Открыто слишком много файлов"},
    {ETXTBSY, "Файл занят выполняемой программой"},
    {EFBIG, "Файл слишком велик"},
    {ENOSPC, "Нет места на диске"},
    {ESPIPE, "Недопустимое позиционирование"},
    {EROFS, "Файловая система только для чтения"},
    {EMLINK, "Слишком много ссылок"},
    {EPIPE, "Канал закрыт читающей стороной"},
    {EDEADLK, "Блокировка привела бы к взаимоблокировке"},
    {ENAMETOOLONG, "Слишком длинное имя файла"},
    {ENOLCK, "Нет свободных блокировок"},
    {ENOSYS, "Функция не реализована"},
    {ENOTEMPTY, "Папка не пуста"},
    {ELOOP, "Слишком много уровней символьных ссылок"},
    {EOVERFLOW, "Значение слишком велико для типа данных"},
    {EILSEQ, "Недопустимый символ в имени"},
    {EOPNOTSUPP, "Операция не поддерживается"},
    {ENOBUFS, "Нет места в буфере"},
    {ETIMEDOUT, "Время ожидания истекло"},
    {ENOTCONN, "Нет соединения"},
    {ESTALE, "Устаревший дескриптор файла"},
    {EDQUOT, "Превышена дисковая квота"},
    {ENOMEDIUM, "Носитель не найден"},
    {EREMOTEIO, "Ошибка ввода-вывода на удаленной стороне"},
    {ECANCELED, "Операция отменена"},
    {EUCLEAN, "Структура файловой системы нуждается в очистке"},
};

}  // namespace

std::string SystemReasonText(int error) {
    // EWOULDBLOCK and ENOTSUP are other names of EAGAIN and EOPNOTSUPP here.
    for (const Reason& r : kReasons)
        if (r.error == error) return r.text;
    return "код ошибки " + std::to_string(error);
}

}  // namespace keldan
