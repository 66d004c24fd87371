/*
 * Turns an error code into a short Russian reason. The error_code overload checks whether the
 * number is an errno value and, if so, hands it to the int overload, which holds the table; other
 * codes keep their own category's message.
 */
#include "base/file_reason.h"

#include <cerrno>

namespace picon {

// Errors that mean the same to the user share one text, such as EACCES and EPERM. A number without
// a case, zero included, gets the generic category's message, which may not be in Russian.
std::string FileReason(int error) {
    switch (error) {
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
        case ELOOP:
            return "ссылки ведут по кругу";
        case EEXIST:
            return "такой файл уже есть";
        case ENOTEMPTY:
            return "папка не пуста";
        case EBUSY:
        case ETXTBSY:
            return "файл занят";
        case ENOMEM:
            return "не хватает памяти";
        case EMFILE:
        case ENFILE:
            return "открыто слишком много файлов";
        case EXDEV:
            return "файлы на разных дисках";
#ifdef EDQUOT
        case EDQUOT:
            return "превышена квота на диске";
#endif
        case ECANCELED:
            return "отменено";
        default:
            return std::generic_category().message(error);
    }
}

std::string FileReason(const std::error_code& error) {
    // On Windows the system's category holds Windows error numbers, not errno values.
#ifdef _WIN32
    if (error.category() == std::generic_category()) return FileReason(error.value());
#else
    // Elsewhere both categories number errors by errno, so EACCES from either gives "нет доступа".
    // Other categories must not reach the table, where the same number would mean something else.
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return FileReason(error.value());
#endif
    return error.message();
}

}  // namespace picon
