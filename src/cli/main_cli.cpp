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
    const std::string program = picon::ConsoleProgramName();
    if (first == "batch") {
        return picon::RunBatch(std::vector<std::string>(words.begin() + 1, words.end()), std::cout,
                               std::cerr, program);
    }
    if (first == "--version") {
        std::cout << picon::ProgramVersion() << '\n';
        return 0;
    }
    if (picon::AsksForHelp(first)) {
        std::cout << picon::BatchUsage(program);
        return 0;
    }
    // Double-clicked: its console window would close before anything could be read.
    if (words.empty() && picon::ConsoleOfItsOwn()) {
        std::cout << picon::ConsoleProgramGreeting(program) << std::flush;
        picon::WaitForKeyPress();
        return 2;
    }
    std::cerr << picon::ConsoleProgramWithoutCommand() << '\n' << picon::BatchUsage(program);
    return 2;
}
