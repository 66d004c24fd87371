#include "fileio/folder_lock.h"

#include <cerrno>
#include <chrono>
#include <thread>

#ifdef _WIN32
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <filesystem>

#include "fileio/path_text.h"
#include "fileio/windows_api.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace picon {

namespace {
// How often a waiting holder looks again, and tells its caller it still waits.
constexpr auto kWaitStep = std::chrono::milliseconds(50);
}  // namespace

FolderLock::FolderLock(const std::string& folder) : FolderLock(folder, LockWaitFn{}) {}

#ifdef _WIN32

// Windows locks byte ranges of files, not folders, and a lock file would stay beside the user's
// files: a named mutex of the session stands for the folder instead, named by a hash of its
// full path, lower-cased as the file system compares names. A holder that died leaves it
// abandoned, which the next one takes.
FolderLock::FolderLock(const std::string& folder, const LockWaitFn& waiting) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::weakly_canonical(PathFromText(folder), error);
    if (error) full = std::filesystem::absolute(PathFromText(folder), error);
    std::wstring text = full.native();
    while (!text.empty() && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
    uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : text) {
        hash ^= static_cast<uint16_t>(towlower(c));
        hash *= 1099511628211ull;
    }
    wchar_t name[64];
    swprintf(name, 64, L"Local\\picon-converter-%016llx", static_cast<unsigned long long>(hash));
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
    if (mutex == nullptr) {
        error_ = {EACCES, std::generic_category()};
        return;
    }
    DWORD waited = WaitForSingleObject(mutex, waiting ? 0 : INFINITE);
    while (waited == WAIT_TIMEOUT) {
        if (!waiting()) {
            error_ = {ECANCELED, std::generic_category()};
            CloseHandle(mutex);
            return;
        }
        waited = WaitForSingleObject(mutex, static_cast<DWORD>(kWaitStep.count()));
    }
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        error_ = {EIO, std::generic_category()};
        CloseHandle(mutex);
        return;
    }
    handle_ = mutex;
}

FolderLock::~FolderLock() {
    if (handle_ == nullptr) return;
    ReleaseMutex(static_cast<HANDLE>(handle_));
    CloseHandle(static_cast<HANDLE>(handle_));
}

#else

// The folder itself carries the lock, so that no lock file is left beside the user's files.
FolderLock::FolderLock(const std::string& folder, const LockWaitFn& waiting) {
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
        result = ::flock(fd_, waiting ? LOCK_EX | LOCK_NB : LOCK_EX);
    } while (result != 0 && errno == EINTR);
    while (result != 0 && errno == EWOULDBLOCK) {
        if (!waiting()) {
            error_ = {ECANCELED, std::generic_category()};
            ::close(fd_);
            fd_ = -1;
            return;
        }
        std::this_thread::sleep_for(kWaitStep);
        do {
            result = ::flock(fd_, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
    }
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
