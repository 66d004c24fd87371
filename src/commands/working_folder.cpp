/*
 * Resolves, checks and changes the working folder. WorkingFolder makes the absolute form with a
 * closing separator, and RebaseWorkingFolder stores it in freshly reset tables. MissingListsText
 * looks for the two receiver lists below a base folder. CurrentFolder and EnterFolder deal with
 * the process's own folder and take its errors as codes.
 */
#include "commands/working_folder.h"

#include <filesystem>
#include <system_error>

#include "base/folder_layout.h"
#include "fileio/path_text.h"

namespace picon {

namespace fs = std::filesystem;

std::string WorkingFolder(const std::optional<std::string>& dir) {
    fs::path folder = dir ? PathFromText(*dir) : fs::current_path();
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec);
    // If the path cannot be made absolute, it is kept as given.
    if (!ec) folder = absolute;
    std::string text = PathText(folder);
    // Tested first, so that a folder already ending in the separator does not get a second one.
    if (text.empty() || text.back() != fs::path::preferred_separator) {
        text += fs::path::preferred_separator;
    }
    return text;
}

std::string MissingListsText(const std::string& baseDir, std::string* paths) {
    std::string missing;
    // Cleared before the search, so that paths from an earlier call do not stay when nothing is
    // missing.
    if (paths) paths->clear();
    for (const std::string_view list : {kTvProgFile, kSatFile}) {
        const std::string path = ExportFilePath(baseDir, list);
        std::error_code ec;
        // A lookup that fails counts as a missing list.
        if (fs::is_regular_file(PathFromText(path), ec)) continue;
        if (!missing.empty()) missing += " и ";
        // Named as the user finds it below the folder the row shows, with the platform's
        // separator, as the row shows the folder.
        missing += std::string(kExportsFolder) + static_cast<char>(fs::path::preferred_separator) +
                   std::string(list);
        if (paths) {
            if (!paths->empty()) *paths += '\n';
            *paths += path;
        }
    }
    return missing.empty() ? std::string() : "В папке нет " + missing;
}

std::string CurrentFolder() {
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    return ec ? std::string() : PathText(current);
}

std::error_code EnterFolder(const std::string& folder) {
    std::error_code ec;
    fs::current_path(PathFromText(folder), ec);
    return ec;
}

std::string RebaseWorkingFolder(ParseTables& tables, const std::string& folder) {
    // The reset comes before `folder` is read, so `folder` must not refer to a string inside
    // `tables`, such as its BaseDir.
    tables = ParseTables{};
    tables.BaseDir = WorkingFolder(folder);
    return std::string(kWorkingFolderStatus) + tables.BaseDir;
}

}  // namespace picon
