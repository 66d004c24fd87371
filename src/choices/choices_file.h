#pragma once
// The choices file: the picons the user picked or took away by hand, kept in the working
// folder so that every later parse (window and batch) applies them again.
//
// picon-choices.txt is UTF-8 text, one line per channel (choice_line.h). Lines that begin
// with "#" and empty lines are comments. The file is always rewritten whole through a
// temporary file and a rename (save_choices.h); here it is read, and its problems worded.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace picon {

// The file in the working folder `baseDir` (which ends in a separator).
std::string ChoicesFilePath(const std::string& baseDir);

// The lines of the file, without line ends; a byte order mark an editor put first goes.
std::vector<std::string> SplitLines(std::string_view text);

bool IsComment(std::string_view line);

// The file's lines; none when it does not exist; the system's error when it cannot be read.
// Only a regular file is read: a pipe of that name would never end.
std::error_code ReadChoices(const std::string& file,
                            std::optional<std::vector<std::string>>& lines);

// Why the file could not be read or written, in the user's words.
std::string Reason(const std::error_code& error);

// A message about line `number` of the file, printable as text whatever the line holds.
std::string LineMessage(const std::string& file, size_t number, const std::string& problem);

}  // namespace picon
