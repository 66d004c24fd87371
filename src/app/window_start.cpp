/*
 * Turns the command line into the process's current folder. Bad words and a folder that cannot be
 * entered both end in a message on `err` and status 2; an empty optional means the start can go
 * on.
 */
#include "app/window_start.h"

#include <QFile>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/core_paths.h"
#include "app/remembered_folder.h"
#include "cli/program.h"
#include "commands/working_folder.h"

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
    const std::string current = CurrentFolder();
    const std::string folder = StartFolder(start.dir, current, RememberedFolder());
    // There is nothing to enter here, so staying in the current folder cannot fail.
    if (folder == current) return std::nullopt;
    if (const std::error_code ec = EnterFolder(folder)) {
        err << "picon-converter: cannot open the folder \"" << folder << "\": " << ec.message()
            << '\n';
        return kExitUsage;
    }
    return std::nullopt;
}

}  // namespace picon
