#include "commands/SystemReason.h"

#include <cerrno>
#include <cstring>

namespace keldan {

std::string SystemReasonText(int error) {
    switch (error) {
        case ENOENT:
            return "Нет такого файла или папки";
        case EACCES:
        case EPERM:
            return "Доступ запрещен";
        case ENOSPC:
            return "Нет места на диске";
        case EROFS:
            return "Файловая система только для чтения";
        case EISDIR:
            return "Это папка";
        default:
            return std::strerror(error);
    }
}

}  // namespace keldan
