/*
 * Keeps one file open for appending over the object's life, with one implementation for Windows
 * and one for POSIX systems. A failed open is not thrown: the constructor stores the reason in
 * error_ and leaves the handle empty, and Append and Flush then return that stored reason. An
 * error of a later write or flush is returned but not stored, so the caller has to look at each
 * result.
 */
#include "fileio/append_file.h"

#include <cerrno>

#ifdef _WIN32
#include "fileio/path_text.h"
#include "fileio/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace picon {

namespace {
std::error_code Errno(int value) { return {value, std::generic_category()}; }
}  // namespace

#ifdef _WIN32

AppendFile::AppendFile(const std::string& path) {
    // Append access without general write access makes the system put each write at the file's
    // end. OPEN_EXISTING fails on a missing file rather than creating it.
    const HANDLE file = CreateFileW(WidePath(path).c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error_ = Errno(GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT);
        return;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        error_ = Errno(EINVAL);
        return;
    }
    handle_ = file;
}

AppendFile::~AppendFile() {
    if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
}

std::error_code AppendFile::Append(std::string_view text) {
    if (handle_ == nullptr) return error_;
    DWORD written = 0;
    if (!WriteFile(static_cast<HANDLE>(handle_), text.data(), static_cast<DWORD>(text.size()),
                   &written, nullptr) ||
        written != text.size()) {
        return Errno(EIO);
    }
    return {};
}

std::error_code AppendFile::Flush() {
    if (handle_ == nullptr) return error_;
    return FlushFileBuffers(static_cast<HANDLE>(handle_)) ? std::error_code() : Errno(EIO);
}

#else

AppendFile::AppendFile(const std::string& path) {
    do {
        // O_NONBLOCK keeps the open from waiting on a pipe that has no reader. O_NOFOLLOW fails
        // with ELOOP when the path's last part is a link, which becomes EINVAL below.
        fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        error_ = Errno(errno == ELOOP ? EINVAL : errno);
        return;
    }
    struct stat info {};
    // Asked of the open descriptor, not the path, so the file judged is the very one written to.
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        // Marks the object as not open, so the destructor does not close the descriptor again.
        fd_ = -1;
        error_ = Errno(EINVAL);
    }
}

AppendFile::~AppendFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::error_code AppendFile::Append(std::string_view text) {
    if (fd_ < 0) return error_;
    // A write may take only part of the text: of 10 bytes with 4 taken, the next turn writes the
    // other 6. A result of 0 becomes EIO, since repeating it could loop forever.
    while (!text.empty()) {
        const ssize_t n = ::write(fd_, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Errno(n < 0 ? errno : EIO);
        text.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

std::error_code AppendFile::Flush() {
    if (fd_ < 0) return error_;
    return ::fdatasync(fd_) == 0 ? std::error_code() : Errno(errno);
}

#endif

}  // namespace picon
