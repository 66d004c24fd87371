// The program without its window: only the batch command.
#include <iostream>
#include <string>
#include <vector>

#include "cli/batch.h"

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) != "batch") {
        std::cerr << "This build has no window; use: picon-converter batch --help\n";
        return 2;
    }
    return picon::RunBatch(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
}
