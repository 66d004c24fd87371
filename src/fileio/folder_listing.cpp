#include "fileio/folder_listing.h"

#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace picon {

namespace fs = std::filesystem;

#ifdef _WIN32

std::string PathText(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

struct FolderListing::State {
    fs::directory_iterator it;
    std::error_code ec;
    std::string name;
    bool started = false;
};

FolderListing::FolderListing(const fs::path& folder) : state_(std::make_unique<State>()) {
    state_->it = fs::directory_iterator(folder, state_->ec);
}

FolderListing::~FolderListing() = default;

bool FolderListing::Next(std::string_view& name) {
    State& s = *state_;
    for (;;) {
        if (s.started) s.it.increment(s.ec);
        s.started = true;
        if (s.ec || s.it == fs::directory_iterator()) return false;
        const DWORD attributes = GetFileAttributesW(s.it->path().c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES ||
            (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) {
            continue;
        }
        std::error_code typeError;
        if (!s.it->is_regular_file(typeError)) continue;
        s.name = PathText(s.it->path().filename());
        name = s.name;
        return true;
    }
}

#else

std::string PathText(const fs::path& path) { return path.native(); }

struct FolderListing::State {
    DIR* dir = nullptr;
};

FolderListing::FolderListing(const fs::path& folder) : state_(std::make_unique<State>()) {
    state_->dir = opendir(folder.c_str());
}

FolderListing::~FolderListing() {
    if (state_->dir != nullptr) closedir(state_->dir);
}

namespace {

bool IsPlainFile(DIR* dir, const dirent& entry) {
    switch (entry.d_type) {
        case DT_REG:
            return true;
        case DT_LNK:
        case DT_UNKNOWN: {
            struct stat st;
            return fstatat(dirfd(dir), entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        default:
            return false;
    }
}

}  // namespace

bool FolderListing::Next(std::string_view& name) {
    DIR* dir = state_->dir;
    if (dir == nullptr) return false;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.' || !IsPlainFile(dir, *entry)) continue;
        name = entry->d_name;
        return true;
    }
    return false;
}

#endif

}  // namespace picon
