#pragma once
// Where the batch command meets the console it runs in: its words as UTF-8 and its output as
// the very bytes the core writes, on every system.

#include <string>
#include <vector>

namespace picon {

// The words after the program's name, as UTF-8. On Windows they are taken from the
// wide-character command line, since the narrow argv holds them in the ANSI code page, which
// cannot spell every folder name (Cyrillic ones on a western system); elsewhere argv's bytes.
std::vector<std::string> CommandArguments(int argc, char** argv);

// While it lives, standard output and standard error carry UTF-8 bytes unchanged. On Windows:
// both in binary mode (no carriage return added before each line feed, so output redirected to
// a file is byte for byte what Linux writes); a console among them shows UTF-8 for the run
// and gets its former code page back afterwards; and a program built without a console of its
// own (the window's) writes into the console of the program that started it, when there is one
// and its output is not redirected. Elsewhere it does nothing.
class BatchConsole {
public:
    BatchConsole();
    ~BatchConsole();
    BatchConsole(const BatchConsole&) = delete;
    BatchConsole& operator=(const BatchConsole&) = delete;

private:
    [[maybe_unused]] unsigned formerCodePage_ = 0;  // the console's, on Windows
};

}  // namespace picon
