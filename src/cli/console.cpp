#include "cli/console.h"

#ifdef _WIN32
#include "fileio/windows_api.h"
// after windows.h (fileio/windows_api.h), which they build on
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#endif

namespace picon {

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

// Whether a C stream writes into a console (and not into a file, a pipe or NUL).
bool IsConsole(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return IsUsable(handle) && GetConsoleMode(handle, &mode) != 0;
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
    if (IsConsole(stdout) || IsConsole(stderr)) {
        formerCodePage_ = GetConsoleOutputCP();
        SetConsoleOutputCP(CP_UTF8);
    }
}

BatchConsole::~BatchConsole() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    if (formerCodePage_ != 0) SetConsoleOutputCP(formerCodePage_);
}

#else

std::vector<std::string> CommandArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

BatchConsole::BatchConsole() = default;
BatchConsole::~BatchConsole() = default;

#endif

}  // namespace picon
