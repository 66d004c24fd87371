/*
 * Builds the texts the program prints about itself and works out the folder the window starts in.
 * ReadWindowArguments checks the words against the disk and yields one existing folder, no folder
 * or the first problem; StartFolder ranks such a folder above the current and the remembered one.
 * No function here keeps state between calls, so the answers depend on the arguments and on what
 * the disk holds at that moment.
 */
#include "cli/program.h"

#include <filesystem>
#include <system_error>
#include <utility>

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

bool AsksForHelp(std::string_view word) {
#ifdef _WIN32
    if (word == "/?") return true;
#endif
    return word == "--help" || word == "-h";
}

std::string ConsoleProgramWithoutCommand() {
#ifdef _WIN32
    return "Не указана команда. Окно программы открывает picon-converter.exe,\n"
           "а эта программа выполняет только команду batch.\n";
#else
    return "This build has no window; only the batch command is available.\n";
#endif
}

std::string ConsoleProgramGreeting(const std::string& program) {
    // PowerShell runs a program of the current folder only when it is named with .\ before it.
    return "Конвертер пиконов Korvex " PICON_VERSION
           "\n"
           "\n"
           "Это программа для командной строки: её запускают из cmd.exe в её\n"
           "папке, например так:\n"
           "\n"
           "    " +
           program +
           " batch --dir \"C:\\Пиконы\" --report 1 --export\n"
           "\n"
           "В PowerShell перед её именем пишут .\\ (.\\" +
           program +
           ").\n"
           "Все параметры: " +
           program +
           " batch --help\n"
           "Окно программы открывает picon-converter.exe.\n"
           "\n"
           "Нажмите любую клавишу, чтобы закрыть это окно.\n";
}

namespace {

// The error_code form makes a missing or unreachable path plain false instead of an exception.
bool IsFolder(const std::string& text) {
    std::error_code ec;
    return std::filesystem::is_directory(PathFromText(text), ec);
}

}  // namespace

// Reading stops at the first problem. `dir` may already be set by then: the words "pics -x" give
// dir "pics" with UnknownOption, so callers must look at `kind` before `dir`.
WindowArguments ReadWindowArguments(const std::vector<std::string>& args) {
    WindowArguments result;
    const auto refuse = [&result](WindowArguments::Problem kind, const std::string& word,
                                  std::string problem) {
        result.kind = kind;
        result.word = word;
        result.problem = std::move(problem);
        return result;
    };
    for (const std::string& word : args) {
        if (word.starts_with("-")) {
            return refuse(WindowArguments::Problem::UnknownOption, word,
                          "unknown option \"" + word + "\"");
        }
        // Tested before the disk is asked, so a second word is reported as SecondFolder even when
        // no such folder exists.
        if (result.dir) {
            return refuse(WindowArguments::Problem::SecondFolder, word,
                          "only one working folder can be given, not \"" + word + "\" too");
        }
        std::string folder = word;
        // The word is tried unchanged first, because a name may really end in a quote mark on
        // Linux. The size test keeps a lone quote mark from becoming an empty path.
        if (!IsFolder(folder) && folder.ends_with('"') && folder.size() > 1 &&
            IsFolder(folder.substr(0, folder.size() - 1)))
            folder.pop_back();
        if (!IsFolder(folder)) {
            return refuse(WindowArguments::Problem::NotAFolder, word,
                          "\"" + word + "\" is not a folder");
        }
        result.dir = folder;
    }
    return result;
}

// A `given` folder is returned without looking for exports in it. When neither other folder holds
// them, `current` wins.
std::string StartFolder(const std::optional<std::string>& given, const std::string& current,
                        const std::string& remembered) {
    if (given) return *given;
    const auto holdsExports = [](const std::string& folder) {
        std::error_code ec;
        // An empty folder joined with kExportsFolder would be a relative path, looked up in the
        // process's current folder, so an empty `remembered` has to fail here.
        return !folder.empty() &&
               std::filesystem::is_directory(PathFromText(folder) / kExportsFolder, ec);
    };
    if (!holdsExports(current) && holdsExports(remembered)) return remembered;
    return current;
}

}  // namespace picon
