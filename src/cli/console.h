#pragma once
// Where the batch command meets the console it runs in: its words as UTF-8 and its output as
// the very bytes the core writes, on every system.

#include <functional>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace picon {

// Hands the UTF-8 text put into it to `write` a line at a time: at every line end, when flushed
// and when much has gathered, all but a character still unfinished (so that no letter is ever
// split between two writes). `write` returns false when the text could not be written.
class LineWriter : public std::streambuf {
public:
    using Write = std::function<bool(std::string_view)>;
    explicit LineWriter(Write write) : write_(std::move(write)) {}
    ~LineWriter() override { Hand(true); }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool Hand(bool all);

    Write write_;
    std::string pending_;
};

// While it lives, `stream` writes through a LineWriter into `write`. A stream that flushes after
// every output, as std::cerr does, would hand a line over in pieces (the text, then its line
// end), each one a write of its own on the console; it flushes at line ends instead meanwhile.
class LineWriterInPlace {
public:
    LineWriterInPlace(std::ostream& stream, LineWriter::Write write);
    ~LineWriterInPlace();
    LineWriterInPlace(const LineWriterInPlace&) = delete;
    LineWriterInPlace& operator=(const LineWriterInPlace&) = delete;

private:
    std::ostream& stream_;
    LineWriter writer_;
    std::streambuf* former_;
    std::ios_base::fmtflags formerFlags_;
};

// The words after the program's name, as UTF-8. On Windows they are taken from the
// wide-character command line, since the narrow argv holds them in the ANSI code page, which
// cannot spell every folder name (Cyrillic ones on a western system); elsewhere argv's bytes.
std::vector<std::string> CommandArguments(int argc, char** argv);

// While it lives, std::cout and std::cerr carry the core's UTF-8 text. Redirected into a file
// or a pipe, they carry its bytes unchanged: on Windows both in binary mode (no carriage
// return added before each line feed, so output redirected to a file is byte for byte what
// Linux writes). Into a Windows console, they write whole characters as UTF-16 text, each line
// in one piece, as the console shows every language without regard to its code page (the C runtime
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
    // On Windows, the console writers put in place of the streams' own.
    [[maybe_unused]] std::unique_ptr<LineWriterInPlace> outConsole_, errConsole_;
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
