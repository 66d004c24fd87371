#pragma once
// Why one of the user's files could not be read or written, in the window's language.

#include <string>
#include <system_error>

namespace picon {

// "нет доступа", "это папка, а не файл", "нет места на диске"...: lower case, without a full
// stop, to follow a colon; the system's own message for an error without a Russian word.
std::string FileReason(const std::error_code& error);
std::string FileReason(int error);  // an errno value

}  // namespace picon
