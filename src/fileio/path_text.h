#pragma once
// Paths between the core's strings and the system. The core keeps every path as text in a
// std::string: the file system's own bytes on POSIX, UTF-8 on Windows. Only this module turns
// that text into what the system's calls take.

#include <filesystem>
#include <string>
#include <string_view>

namespace picon {

// The path as the core's strings hold paths.
std::string PathText(const std::filesystem::path& path);

// The path that a core string names; the inverse of PathText. (A std::filesystem::path made
// straight from a std::string would read it in the ANSI code page on Windows.)
std::filesystem::path PathFromText(std::string_view text);

// The path in the core's text with "/" between its parts, as links in a page take it.
std::string GenericPathText(const std::filesystem::path& path);

// A folder as the program remembers it between runs: absolute, without "..", through its
// symbolic links, so that the window and the batch command started elsewhere name it alike;
// on Windows in lower case too, as its file systems compare names ("Z:\\Пиконы" and
// "z:\\пиконы" are one folder).
std::string FolderIdentity(const std::filesystem::path& folder);

// An identity read back as FolderIdentity gives it: on Windows in lower case, so that a record
// an earlier version wrote in the folder's own case is still the folder's.
std::string FoldIdentity(std::string_view identity);

#ifdef _WIN32
// UTF-8 to UTF-16 and back, for the wide-character Windows calls. A malformed UTF-8 byte
// becomes U+FFFD, so a name that cannot exist is looked for and not found.
std::wstring WideText(std::string_view text);
std::string Utf8Text(std::wstring_view text);

// A path for the wide-character file calls: a long absolute one gets the \\?\ prefix, which
// lifts the 260-character limit.
std::wstring WidePath(std::string_view path);
#endif

}  // namespace picon
