/*
 * Joins paths as plain text without looking at the disk; no separator is added after baseDir, so
 * it must already end in one.
 */
#include "base/folder_layout.h"

#include <filesystem>

namespace picon {

std::string ExportFilePath(const std::string& baseDir, std::string_view file) {
    std::string path = baseDir;
    path += kExportsFolder;
    path += static_cast<char>(std::filesystem::path::preferred_separator);
    path += file;
    return path;
}

std::string WorkingFolderPath(const std::string& baseDir, std::string_view name) {
    std::string path = baseDir;
    path += name;
    return path;
}

}  // namespace picon
