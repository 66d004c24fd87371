#pragma once
// An exclusive lock between processes on one folder, held while a file of it is read, changed
// and written back, so that two windows saving at once never lose each other's change, and
// while an export fills its output folder, so that two exports into one folder run in turn.

#include <functional>
#include <string>
#include <system_error>

namespace picon {

// Called while another holder keeps the folder: once at once, then about every 50 ms until the
// lock is taken. Returning false gives up the wait.
using LockWaitFn = std::function<bool()>;

class FolderLock {
public:
    // Waits until no other holder is left. On failure error() tells why and nothing is held.
    explicit FolderLock(const std::string& folder);
    // The same, telling `waiting` while it waits; a wait given up leaves error() ECANCELED.
    FolderLock(const std::string& folder, const LockWaitFn& waiting);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    std::error_code error() const { return error_; }

private:
    std::error_code error_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace picon
