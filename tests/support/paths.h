#pragma once
// Paths in tests as the core's strings hold them: the file system's bytes on Linux, UTF-8
// with the Windows separator on Windows.

#include <filesystem>
#include <string>

#include "fileio/path_text.h"

namespace picon::test {

inline constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// A folder as BaseDir and the picon scan name it: the core's text and a trailing separator.
inline std::string FolderText(const std::filesystem::path& folder) {
    return PathText(folder) + kSeparator;
}

}  // namespace picon::test
