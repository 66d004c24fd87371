#pragma once
// The system's errors in the user's words: one table for every message the program writes
// itself about a file or a folder, so that the window, the batch command and the contact
// sheet word them alike. Lower case, without a full stop, to follow a colon.

#include <string>
#include <system_error>

namespace picon {

// "нет доступа", "это не папка", "нет места на диске"...; an error the table lacks keeps the
// system's own text.
std::string SystemReason(const std::error_code& error);
std::string SystemReason(int error);

}  // namespace picon
