#include "cli/program.h"

#include <filesystem>
#include <system_error>

#include "base/folder_layout.h"
#include "fileio/path_text.h"
#include "picon_version.h"

namespace picon {

std::string ProgramVersion() { return std::string("picon-converter ") + PICON_VERSION; }

std::string ProgramUsage() {
    return "Usage: picon-converter [DIR]\n"
           "       picon-converter batch [OPTION]...\n"
           "       picon-converter --help | --version\n"
           "\n"
           "Matches the picons of E2_Picon/ and Spark_Picon/ to the channels a Korvex receiver\n"
           "exported into from_Korvex/, and writes them into to_Korvex/ in the Spark scheme.\n"
           "\n"
           "Without \"batch\" it opens the window with DIR as the working folder. Without DIR\n"
           "the working folder is the current folder; when that holds no from_Korvex/, it is\n"
           "the folder last chosen in the window, if that one still holds from_Korvex/.\n"
           "\n"
           "\"batch\" does the same work without a window; \"picon-converter batch --help\"\n"
           "describes its options.\n"
           "\n"
           "  --help     print this text\n"
           "  --version  print the program's version\n";
}

WindowArguments ReadWindowArguments(const std::vector<std::string>& args) {
    WindowArguments result;
    for (const std::string& word : args) {
        if (word.starts_with("-")) {
            result.problem = "unknown option \"" + word + "\"";
            return result;
        }
        if (result.dir) {
            result.problem = "only one working folder can be given, not \"" + word + "\" too";
            return result;
        }
        std::error_code ec;
        if (!std::filesystem::is_directory(PathFromText(word), ec)) {
            result.problem = "\"" + word + "\" is not a folder";
            return result;
        }
        result.dir = word;
    }
    return result;
}

std::string StartFolder(const std::optional<std::string>& given, const std::string& current,
                        const std::string& remembered) {
    if (given) return *given;
    const auto holdsExports = [](const std::string& folder) {
        std::error_code ec;
        return !folder.empty() &&
               std::filesystem::is_directory(PathFromText(folder) / kExportsFolder, ec);
    };
    if (!holdsExports(current) && holdsExports(remembered)) return remembered;
    return current;
}

}  // namespace picon
