#include "cli/console.h"

#include <algorithm>
#include <iostream>

#ifdef _WIN32
#include "fileio/windows_api.h"
// after windows.h (fileio/windows_api.h), which they build on
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#else
#include <unistd.h>
#endif

namespace picon {

namespace {

// How many of the bytes at the end of `text` begin a UTF-8 sequence that goes on in a later
// write: a line is written whole, but a long text fills the buffer anywhere.
size_t UnfinishedTail(const char* text, size_t size) {
    for (size_t back = 1; back <= std::min<size_t>(size, 3); ++back) {
        const auto byte = static_cast<unsigned char>(text[size - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;  // only continuation bytes: malformed, written as they are
}

constexpr size_t kGathered = 4096;

}  // namespace

// No put area: every character comes through here or xsputn.
LineWriter::int_type LineWriter::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    pending_.push_back(traits_type::to_char_type(ch));
    if (ch == '\n' || pending_.size() >= kGathered) {
        if (!Hand(false)) return traits_type::eof();
    }
    return ch;
}

std::streamsize LineWriter::xsputn(const char* text, std::streamsize count) {
    pending_.append(text, static_cast<size_t>(count));
    if (std::find(text, text + count, '\n') != text + count || pending_.size() >= kGathered) {
        if (!Hand(false)) return 0;
    }
    return count;
}

int LineWriter::sync() { return Hand(false) ? 0 : -1; }

// Hands over what is pending, but for an unfinished character at its end unless `all`.
bool LineWriter::Hand(bool all) {
    const size_t keep = all ? 0 : UnfinishedTail(pending_.data(), pending_.size());
    const size_t whole = pending_.size() - keep;
    if (whole == 0) return true;
    const bool written = write_(std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
    return written;
}

LineWriterInPlace::LineWriterInPlace(std::ostream& stream, LineWriter::Write write)
    : stream_(stream),
      writer_(std::move(write)),
      former_(stream.rdbuf(&writer_)),
      formerFlags_(stream.flags()) {
    stream_.unsetf(std::ios_base::unitbuf);
}

LineWriterInPlace::~LineWriterInPlace() {
    stream_.flush();
    stream_.rdbuf(former_);
    stream_.flags(formerFlags_);
}

#ifdef _WIN32

namespace {

std::string Utf8FromWide(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back();  // the terminating zero
    return result;
}

// A handle the program can write to: a console, a file or a pipe the parent gave it.
bool IsUsable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The console a C stream writes into; nullptr when it writes into a file, a pipe or NUL.
HANDLE ConsoleOf(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return IsUsable(handle) && GetConsoleMode(handle, &mode) != 0 ? handle : nullptr;
}

// Writes UTF-8 text into a console as UTF-16 with WriteConsoleW. Malformed bytes come out as
// U+FFFD, as they do in a UTF-8 terminal.
bool WriteToConsole(HANDLE console, std::string_view text) {
    const int wideSize =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(wideSize), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        wideSize);
    for (size_t at = 0; at < wide.size();) {
        DWORD count = 0;
        const auto step = static_cast<DWORD>(std::min<size_t>(wide.size() - at, 8192));
        if (WriteConsoleW(console, wide.data() + at, step, &count, nullptr) == 0 || count == 0)
            return false;
        at += count;
    }
    return true;
}

}  // namespace

std::vector<std::string> CommandArguments(int, char**) {
    std::vector<std::string> words;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return words;
    for (int i = 1; i < count; ++i) words.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return words;
}

BatchConsole::BatchConsole() {
    // A program of the window subsystem has no console, and gets standard handles only when
    // its parent redirected them. Started from cmd.exe or PowerShell without redirection, it
    // writes into that console; redirected output is left where the parent sent it.
    const bool outUsable = IsUsable(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool errUsable = IsUsable(GetStdHandle(STD_ERROR_HANDLE));
    if ((!outUsable || !errUsable) && GetConsoleWindow() == nullptr &&
        AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!outUsable && std::freopen("CONOUT$", "w", stdout) != nullptr) std::cout.clear();
        if (!errUsable && std::freopen("CONOUT$", "w", stderr) != nullptr) std::cerr.clear();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (HANDLE console = ConsoleOf(stdout)) {
        outConsole_ = std::make_unique<LineWriterInPlace>(
            std::cout, [console](std::string_view text) { return WriteToConsole(console, text); });
    }
    if (HANDLE console = ConsoleOf(stderr)) {
        errConsole_ = std::make_unique<LineWriterInPlace>(
            std::cerr, [console](std::string_view text) { return WriteToConsole(console, text); });
    }
}

BatchConsole::~BatchConsole() {
    std::cout.flush();
    std::cerr.flush();
    errConsole_.reset();
    outConsole_.reset();
    std::fflush(stdout);
    std::fflush(stderr);
}

std::string ConsoleProgramName() {
    wchar_t path[MAX_PATH];
    const DWORD size = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (size == 0 || size >= MAX_PATH) return "picon-converter-cli.exe";
    const wchar_t* name = std::wcsrchr(path, L'\\');
    return Utf8FromWide(name != nullptr ? name + 1 : path);
}

bool ConsoleOfItsOwn() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

bool ErrorsReachTerminal() { return ConsoleOf(stderr) != nullptr; }

void WaitForKeyPress() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!IsUsable(input) || GetConsoleMode(input, &mode) == 0) return;
    // One key, without waiting for Enter and without echoing it.
    SetConsoleMode(input, 0);
    wchar_t key = 0;
    DWORD read = 0;
    ReadConsoleW(input, &key, 1, &read, nullptr);
    SetConsoleMode(input, mode);
}

#else

std::vector<std::string> CommandArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

BatchConsole::BatchConsole() = default;
BatchConsole::~BatchConsole() = default;

std::string ConsoleProgramName() { return "picon-converter"; }

bool ConsoleOfItsOwn() { return false; }

bool ErrorsReachTerminal() { return isatty(STDERR_FILENO) != 0; }

void WaitForKeyPress() {}

#endif

}  // namespace picon
