/*
 * Walks one folder entry by entry, through the Find calls on Windows and readdir elsewhere. The
 * constructor opens the folder and keeps the search in State, each Next moves it on to the first
 * entry that passes the filter, and the destructor closes it. The walk goes one way: a second pass
 * needs a new object. Links are resolved only in the plain-file mode, where the target decides
 * whether the entry counts.
 */
#include "fileio/folder_listing.h"

#include <system_error>

#ifdef _WIN32
#include "fileio/windows_api.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace picon {

namespace fs = std::filesystem;

#ifdef _WIN32

struct FolderListing::State {
    std::wstring folder;  // with a trailing separator, for the paths of linked entries
    Listed listed = Listed::PlainFiles;
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW entry{};
    bool pending = false;  // `entry` holds a result not given out yet
    bool opened = false;
    std::string name;
};

FolderListing::FolderListing(const fs::path& folder, Listed listed)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.listed = listed;
    s.folder = WidePath(PathText(folder));
    if (!s.folder.empty() && s.folder.back() != L'\\' && s.folder.back() != L'/') {
        s.folder += L'\\';
    }
    // The basic information only (no 8.3 names), fetched in large blocks: a picon folder may
    // hold a hundred thousand files.
    s.find = FindFirstFileExW((s.folder + L'*').c_str(), FindExInfoBasic, &s.entry,
                              FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    // Opening the search already fetches the first entry, so it is marked as waiting for Next to
    // judge.
    s.pending = s.find != INVALID_HANDLE_VALUE;
    // Kept apart from `pending`, which the first Next clears, so that Opened() gives the same
    // answer during and after the walk.
    s.opened = s.pending;
}

bool FolderListing::Opened() const { return state_->opened; }

FolderListing::~FolderListing() {
    if (state_->find != INVALID_HANDLE_VALUE) FindClose(state_->find);
}

namespace {

// A plain file as the listing gives it: no folder, nothing hidden or of the system, and a
// link only when what it points to can be opened (a broken link is no picture).
bool IsListedFile(const std::wstring& folder, const WIN32_FIND_DATAW& entry) {
    const DWORD attributes = entry.dwFileAttributes;
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                       FILE_ATTRIBUTE_DEVICE)) != 0) {
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return true;
    // Opened without the reparse-point flag, so the link is followed to its target. Access 0 asks
    // for no reading or writing, which is enough to query attributes.
    const HANDLE target = CreateFileW((folder + entry.cFileName).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (target == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool plain = GetFileInformationByHandle(target, &info) != 0 &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle(target);
    return plain;
}

bool IsDotOrDotDot(const wchar_t* name) {
    // Compares whole names: ".." ends at its third character and matches, while ".a" and "..a" do
    // not.
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

}  // namespace

bool FolderListing::Next(std::string_view& name) {
    State& s = *state_;
    // The order of the test matters: while the first entry is pending, FindNextFileW is not
    // called, as it would overwrite that entry unseen.
    while (s.pending || (s.find != INVALID_HANDLE_VALUE && FindNextFileW(s.find, &s.entry))) {
        s.pending = false;
        if (s.listed == Listed::Everything ? IsDotOrDotDot(s.entry.cFileName)
                                           : !IsListedFile(s.folder, s.entry)) {
            continue;
        }
        // The converted name lives in State because the caller gets only a view of it; the next
        // name given out replaces it.
        s.name = Utf8Text(s.entry.cFileName);
        name = s.name;
        return true;
    }
    return false;
}

#else

struct FolderListing::State {
    DIR* dir = nullptr;
    Listed listed = Listed::PlainFiles;
};

FolderListing::FolderListing(const fs::path& folder, Listed listed)
    : state_(std::make_unique<State>()) {
    // A failed open leaves a null pointer, which Opened, Next and the destructor each test for.
    state_->dir = opendir(folder.c_str());
    state_->listed = listed;
}

bool FolderListing::Opened() const { return state_->dir != nullptr; }

FolderListing::~FolderListing() {
    if (state_->dir != nullptr) closedir(state_->dir);
}

namespace {

bool IsPlainFile(DIR* dir, const dirent& entry) {
    switch (entry.d_type) {
        case DT_REG:
            return true;
        case DT_LNK:
        // Some file systems do not report a type, so an unknown entry is looked up like a link.
        // With flags 0 fstatat follows links, and it fails on a broken one, which is then left
        // out. The name is resolved against the open folder, not the working directory.
        case DT_UNKNOWN: {
            struct stat st;
            return fstatat(dirfd(dir), entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        default:
            return false;
    }
}

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

}  // namespace

bool FolderListing::Next(std::string_view& name) {
    DIR* dir = state_->dir;
    if (dir == nullptr) return false;
    const bool everything = state_->listed == Listed::Everything;
    while (const dirent* entry = readdir(dir)) {
        // For plain files the leading dot is tested first, which spares hidden entries the
        // possible fstatat.
        if (everything ? IsDotOrDotDot(entry->d_name)
                       : entry->d_name[0] == '.' || !IsPlainFile(dir, *entry)) {
            continue;
        }
        // The view points into readdir's own entry, which the next readdir or closedir may
        // invalidate, so a caller that keeps the name must copy it.
        name = entry->d_name;
        return true;
    }
    return false;
}

#endif

}  // namespace picon
