#pragma once
// An exclusive lock between processes on one folder, held while a file of it is read, changed
// and written back, so that two windows saving at once never lose each other's change.

#include <string>
#include <system_error>

namespace picon {

class FolderLock {
public:
    // Waits until no other holder is left. On failure error() tells why and nothing is held.
    explicit FolderLock(const std::string& folder);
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
