// The program on Linux: the batch command runs here, without Qt, whose libraries take a batch
// run longer to load than a small export takes to convert; every other start (the window, the
// usage, the version) is the window's program's, and this program becomes it with the same
// words (Qt's options among them), its exit status the window's.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/batch.h"
#include "cli/console.h"

namespace {

// The window's program: beside this one in a build folder, in its own folder under libexec/
// once installed (PICON_WINDOW_FROM_BINDIR, relative to the installed bin/).
std::filesystem::path WindowProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path folder = error ? std::filesystem::path(".") : self.parent_path();
    const std::filesystem::path beside = folder / "picon-converter-window";
    if (access(beside.c_str(), X_OK) == 0) return beside;
    return (folder / PICON_WINDOW_FROM_BINDIR / "picon-converter-window").lexically_normal();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words = picon::CommandArguments(argc, argv);
    const std::string first = words.empty() ? "" : words.front();
    if (first == "batch") {
        const picon::BatchConsole console;
        return picon::RunBatch(std::vector<std::string>(words.begin() + 1, words.end()), std::cout,
                               std::cerr);
    }
    const std::filesystem::path window = WindowProgram();
    execv(window.c_str(), argv);
    std::cerr << "Cannot start the window's program " << window.string() << ": "
              << std::strerror(errno) << "\n";
    return 127;
}
