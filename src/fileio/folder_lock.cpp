#include "fileio/folder_lock.h"

#include <cerrno>

#ifdef _WIN32
#include "fileio/path_text.h"
#include "fileio/windows_api.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace picon {

#ifdef _WIN32

// Windows locks byte ranges of files, not folders: a hidden file of the folder carries the
// lock, left in place, since removing it could race with the next holder.
FolderLock::FolderLock(const std::string& folder) {
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += ".picon-converter.lock";
    HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error_ = {GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT, std::generic_category()};
        return;
    }
    OVERLAPPED start{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &start)) {
        error_ = {EIO, std::generic_category()};
        CloseHandle(file);
        return;
    }
    handle_ = file;
}

FolderLock::~FolderLock() {
    if (handle_ == nullptr) return;
    OVERLAPPED start{};
    UnlockFileEx(static_cast<HANDLE>(handle_), 0, 1, 0, &start);
    CloseHandle(static_cast<HANDLE>(handle_));
}

#else

// The folder itself carries the lock, so that no lock file is left beside the user's files.
FolderLock::FolderLock(const std::string& folder) {
    const std::string path = folder.empty() ? std::string(".") : folder;
    do {
        fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        error_ = {errno, std::generic_category()};
        return;
    }
    int result;
    do {
        result = ::flock(fd_, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        error_ = {errno, std::generic_category()};
        ::close(fd_);
        fd_ = -1;
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

#endif

}  // namespace picon
