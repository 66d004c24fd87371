// The program without its window: only the batch command. On Windows this is also
// picon-converter-cli.exe beside the window's program: a console program, which cmd.exe and
// PowerShell wait for and whose exit status they keep.
#include <iostream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/console.h"
#include "cli/program.h"

int main(int argc, char** argv) {
    const std::vector<std::string> words = picon::CommandArguments(argc, argv);
    const std::string first = words.empty() ? "" : words.front();
    const picon::BatchConsole console;
    if (first == "batch") {
        return picon::RunBatch(std::vector<std::string>(words.begin() + 1, words.end()), std::cout,
                               std::cerr);
    }
    if (first == "--version") {
        std::cout << picon::ProgramVersion() << '\n';
        return 0;
    }
    if (first == "--help" || first == "-h") {
        std::cout << picon::BatchUsage();
        return 0;
    }
    std::cerr << "This build has no window; only the batch command is available.\n\n"
              << picon::BatchUsage();
    return 2;
}
