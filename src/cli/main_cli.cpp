// The program without its window: only the batch command.
#include <iostream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/program.h"

int main(int argc, char** argv) {
    const std::string first = argc >= 2 ? argv[1] : "";
    if (first == "batch") {
        return picon::RunBatch(std::vector<std::string>(argv + 2, argv + argc), std::cout,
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
