#include "base/file_reason.h"

#include <cerrno>

namespace picon {

std::string FileReason(const std::error_code& error) {
    if (error.category() == std::generic_category()) {
        switch (error.value()) {
            case ENOENT:
                return "нет такого файла или папки";
            case EACCES:
            case EPERM:
                return "нет доступа";
            case EISDIR:
                return "это папка, а не файл";
            case EINVAL:
                return "это не обычный файл";
            case ENOTDIR:
                return "в пути файл вместо папки";
            case ENOSPC:
                return "нет места на диске";
            case EFBIG:
                return "файл слишком велик";
            case EROFS:
                return "диск только для чтения";
            case ENAMETOOLONG:
                return "слишком длинное имя";
            case EIO:
                return "ошибка ввода-вывода";
            default:
                break;
        }
    }
    return error.message();
}

}  // namespace picon
