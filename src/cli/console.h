#pragma once
// Where the batch command meets the console it runs in: its words as UTF-8 and its output as
// the very bytes the core writes, on every system.

#include <memory>
#include <streambuf>
#include <string>
#include <vector>

namespace picon {

// The words after the program's name, as UTF-8. On Windows they are taken from the
// wide-character command line, since the narrow argv holds them in the ANSI code page, which
// cannot spell every folder name (Cyrillic ones on a western system); elsewhere argv's bytes.
std::vector<std::string> CommandArguments(int argc, char** argv);

// While it lives, std::cout and std::cerr carry the core's UTF-8 text. Redirected into a file
// or a pipe, they carry its bytes unchanged: on Windows both in binary mode (no carriage
// return added before each line feed, so output redirected to a file is byte for byte what
// Linux writes). Into a Windows console, they write whole characters as UTF-16 text, line by
// line, as the console shows every language without regard to its code page (the C runtime
// writes to a console byte by byte, which splits every Cyrillic letter in two). A program built
// without a console of its own (the window's) writes into the console of the program that
// started it, when there is one and its output is not redirected. Elsewhere it does nothing.
class BatchConsole {
public:
    BatchConsole();
    ~BatchConsole();
    BatchConsole(const BatchConsole&) = delete;
    BatchConsole& operator=(const BatchConsole&) = delete;

private:
    // On Windows, the console writers put in place of the streams' own, and those.
    [[maybe_unused]] std::unique_ptr<std::streambuf> outConsole_, errConsole_;
    [[maybe_unused]] std::streambuf* formerOut_ = nullptr;
    [[maybe_unused]] std::streambuf* formerErr_ = nullptr;
};

// The name the console program is called by in its usage: on Windows its own file name
// (picon-converter-cli.exe), as a user types it in cmd.exe; elsewhere "picon-converter".
std::string ConsoleProgramName();

// Whether the program's console was opened for it alone, as Windows does when a console
// program is started from Explorer or a shortcut: the window closes as soon as the program
// ends. False where the program shares its console (cmd.exe, PowerShell, a script) and on
// other systems.
bool ConsoleOfItsOwn();

// Whether what the program writes to standard error reaches a person: a terminal (on Windows
// a console). Not so for a program started from a desktop menu, Explorer or a shortcut.
bool ErrorsReachTerminal();

// Waits until a key is pressed in the program's console (nothing when there is none).
void WaitForKeyPress();

}  // namespace picon
