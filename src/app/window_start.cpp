#include "app/window_start.h"

#include <QFile>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/core_paths.h"
#include "app/remembered_folder.h"
#include "cli/program.h"
#include "fileio/path_text.h"

namespace picon {

std::optional<int> EnterStartFolder(const QStringList& words, std::ostream& err) {
    constexpr int kExitUsage = 2;
    std::vector<std::string> args;
    for (const QString& word : words) args.push_back(CorePath(word));
    const WindowArguments start = ReadWindowArguments(args);
    if (!start.problem.empty()) {
        err << "picon-converter: " << start.problem << "\n\n" << ProgramUsage();
        return kExitUsage;
    }
    std::error_code ec;
    const std::string current = PathText(std::filesystem::current_path(ec));
    const std::string folder = StartFolder(start.dir, current, RememberedFolder());
    if (folder == current) return std::nullopt;
    std::filesystem::current_path(PathFromText(folder), ec);
    if (ec) {
        err << "picon-converter: cannot open the folder \"" << folder << "\": " << ec.message()
            << '\n';
        return kExitUsage;
    }
    return std::nullopt;
}

}  // namespace picon
