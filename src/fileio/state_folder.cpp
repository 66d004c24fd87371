#include "fileio/state_folder.h"

#include <cstdlib>
#include <filesystem>

#include "fileio/path_text.h"

#ifdef _WIN32
#include "fileio/windows_api.h"
#endif

namespace picon {

namespace fs = std::filesystem;

std::string ProgramStateFolder() {
#ifdef _WIN32
    // The variable as wide text: a user name outside the ANSI code page stays whole.
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (local == nullptr || *local == L'\0') return {};
    return PathText(fs::path(local) / L"picon-converter");
#else
    // Relative values are to be ignored, as the XDG base directory rules say.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && *state == '/') return PathText(fs::path(state) / "picon-converter");
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home != '/') return {};
    return PathText(fs::path(home) / ".local" / "state" / "picon-converter");
#endif
}

}  // namespace picon
