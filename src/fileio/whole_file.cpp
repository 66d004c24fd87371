#include "fileio/whole_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <random>

#include "base/picon_error.h"
#include "fileio/path_text.h"
#include "fileio/temporary_name.h"

#ifdef _WIN32
#include "fileio/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace picon {

namespace {

#ifdef _WIN32
// The errno value of a Windows error, so that a message names the problem in the same words
// as on Linux ("No such file or directory", "Permission denied").
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_NETWORK_ACCESS_DENIED:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        default:
            return EIO;
    }
}

// The errno value of the calling thread's last Windows error. A folder opened as a file is
// refused as "access denied"; Linux says what it is.
int LastErrno(const std::wstring& path) {
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return EISDIR;
        }
    }
    return ErrnoOf(error);
}

// Owns an open file handle and closes it on every way out.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return handle_; }

    void Reset(HANDLE handle) {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = handle;
    }

    // Closes now, for callers that must know whether the close succeeded.
    bool Close() {
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};
#else
// Owns an open file descriptor and closes it on every way out, by error or not.
class Descriptor {
public:
    // Opens `path`, trying again when a signal interrupts the call; fd() < 0 on failure,
    // with errno telling why.
    Descriptor(const char* path, int flags, mode_t mode = 0) {
        do {
            fd_ = ::open(path, flags | O_CLOEXEC, mode);
        } while (fd_ < 0 && errno == EINTR);
    }
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int fd() const { return fd_; }

    // Opens another file in place of this one.
    void Reset(const char* path, int flags, mode_t mode = 0) {
        if (fd_ >= 0) ::close(fd_);
        do {
            fd_ = ::open(path, flags | O_CLOEXEC, mode);
        } while (fd_ < 0 && errno == EINTR);
    }

    // Closes now, for callers that must know whether the close succeeded: 0 or errno.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_ = -1;
};
#endif

// One reader for every kind of byte buffer: std::string for text, std::vector for pictures.
struct ReadBounds {
    bool regularOnly = false;
    uint64_t limit = UINT64_MAX;  // a larger file gives EFBIG, unread
    uint64_t* size = nullptr;     // where the file's size goes when known
};

template <class Buffer>
std::error_code ReadInto(const std::string& path, Buffer& bytes, ReadBounds bounds = {}) {
    bytes.clear();
    const bool regularOnly = bounds.regularOnly;
#ifdef _WIN32
    // Others may read, write or delete the file meanwhile, as on Linux.
    const std::wstring widePath = WidePath(path);
    const Handle file(CreateFileW(widePath.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return {LastErrno(widePath), std::generic_category()};
    if (regularOnly && GetFileType(file.get()) != FILE_TYPE_DISK) {
        return {EINVAL, std::generic_category()};
    }
    size_t room = 65536;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart >= 0) {
        if (bounds.size) *bounds.size = static_cast<uint64_t>(size.QuadPart);
        if (static_cast<uint64_t>(size.QuadPart) > bounds.limit) {
            return {EFBIG, std::generic_category()};
        }
        if (size.QuadPart > 0 && static_cast<uint64_t>(size.QuadPart) < SIZE_MAX)
            room = static_cast<size_t>(size.QuadPart) + 1;  // the end shows as a read of 0 bytes
    }
    size_t got = 0;
    for (;;) {
        if (got > bounds.limit) {  // grown while read
            bytes.clear();
            return {EFBIG, std::generic_category()};
        }
        if (got == bytes.size()) bytes.resize(std::max(room, bytes.size() * 2));
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - got, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(file.get(), bytes.data() + got, want, &n, nullptr)) {
            const int error = ErrnoOf(GetLastError());
            bytes.clear();
            return {error, std::generic_category()};
        }
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
#else
    // One open, one fstat and reads into room for the whole file: an export reads thousands.
    // A pipe is opened without waiting for a writer, and then refused.
    const Descriptor file(path.c_str(), regularOnly ? O_RDONLY | O_NONBLOCK : O_RDONLY);
    if (file.fd() < 0) return {errno, std::generic_category()};
    struct stat info {};
    size_t room = 65536;  // for what does not tell its size (pipes, special files)
    const bool stated = ::fstat(file.fd(), &info) == 0;
    if (regularOnly && (!stated || !S_ISREG(info.st_mode))) {
        return {stated && S_ISDIR(info.st_mode) ? EISDIR : EINVAL, std::generic_category()};
    }
    if (stated && S_ISREG(info.st_mode)) {
        if (bounds.size) *bounds.size = static_cast<uint64_t>(info.st_size);
        if (static_cast<uint64_t>(info.st_size) > bounds.limit) {
            return {EFBIG, std::generic_category()};
        }
        if (info.st_size > 0)
            room = static_cast<size_t>(info.st_size) + 1;  // the end shows as a read of 0 bytes
    }
    // The file may grow or shrink while it is read: the end is where a read meets it.
    size_t got = 0;
    for (;;) {
        if (got > bounds.limit) {  // grown while read
            bytes.clear();
            return {EFBIG, std::generic_category()};
        }
        if (got == bytes.size()) bytes.resize(std::max(room, bytes.size() * 2));
        const ssize_t n = ::read(file.fd(), bytes.data() + got, bytes.size() - got);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            bytes.clear();
            return {error, std::generic_category()};
        }
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
#endif
    return {};
}

}  // namespace

std::string SystemText(int error) { return std::generic_category().message(error); }

std::error_code TryReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    return ReadInto(path, bytes);
}

std::error_code TryReadWholeFile(const std::string& path, std::string& bytes) {
    return ReadInto(path, bytes);
}

std::error_code TryReadRegularFile(const std::string& path, std::string& bytes) {
    return ReadInto(path, bytes, {.regularOnly = true});
}

std::error_code TryReadRegularFile(const std::string& path, std::string& bytes, uint64_t limit,
                                   uint64_t* size) {
    return ReadInto(path, bytes, {.regularOnly = true, .limit = limit, .size = size});
}

std::error_code TryReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes,
                                   uint64_t limit, uint64_t* size) {
    return ReadInto(path, bytes, {.regularOnly = true, .limit = limit, .size = size});
}

void ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    if (const std::error_code error = ReadInto(path, bytes)) {
        throw PiconError(SystemText(error.value()));
    }
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

namespace {

#ifndef _WIN32
int WriteAll(int fd, std::span<const uint8_t> bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// A target that does not exist yet gets a file without a name, which takes the target's name
// only once it is complete: nothing is ever left under a temporary name, not even by a kill.
// 0 when written, -1 when this way does not apply (the target exists, the file system has no
// nameless files, or another writer took the name first), else the system's error.
int WriteNewFile(const std::string& path, const std::string& folder, std::span<const uint8_t> bytes,
                 bool durable) {
#ifdef O_TMPFILE
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 || errno != ENOENT) return -1;
    Descriptor file(folder.c_str(), O_TMPFILE | O_WRONLY, 0666);
    if (file.fd() < 0) return -1;
    int error = WriteAll(file.fd(), bytes);
    if (error == 0 && durable && ::fsync(file.fd()) != 0) error = errno;
    if (error != 0) return error;  // the nameless file goes with its descriptor
    const std::string self = "/proc/self/fd/" + std::to_string(file.fd());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) return -1;
    return file.Close();
#else
    (void)path, (void)folder, (void)bytes, (void)durable;
    return -1;
#endif
}
#endif

}  // namespace

std::error_code TryWriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                                      WriteMode mode) {
    // A name of our own next to the target, so the rename stays within one file system and
    // concurrent writers never share a temporary file.
    static std::atomic<uint64_t> counter{std::random_device{}()};
    const bool durable = mode == WriteMode::Durable;
#ifdef _WIN32
    const uint64_t number = counter++;
    std::string temporary = TemporaryPath(path, number);
    std::wstring wideTemporary = WidePath(temporary);
    const std::wstring wideTarget = WidePath(path);

    Handle file(CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILENAME_EXCED_RANGE) {
        // A path near the system's limit: the short form is no longer than the target's.
        temporary = ShortTemporaryPath(path, number);
        wideTemporary = WidePath(temporary);
        file.Reset(CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    if (file.get() == INVALID_HANDLE_VALUE) {
        return {LastErrno(wideTemporary), std::generic_category()};
    }
    int error = 0;
    for (size_t done = 0; done < bytes.size();) {
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD n = 0;
        if (!WriteFile(file.get(), bytes.data() + done, want, &n, nullptr) || n == 0) {
            error = ErrnoOf(GetLastError());
            break;
        }
        done += n;
    }
    if (error == 0 && durable && !FlushFileBuffers(file.get())) error = ErrnoOf(GetLastError());
    if (!file.Close() && error == 0) error = ErrnoOf(GetLastError());
    // Replaces the target in one step, as rename does on Linux; written through to the disk
    // when the file must survive a power cut.
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0);
    if (error == 0 && !MoveFileExW(wideTemporary.c_str(), wideTarget.c_str(), flags)) {
        error = LastErrno(wideTarget);
    }
    if (error != 0) {
        DeleteFileW(wideTemporary.c_str());
        return {error, std::generic_category()};
    }
#else
    const size_t nameStart = path.rfind('/') + 1;  // 0 without a folder
    const std::string folder = nameStart == 0 ? std::string(".") : path.substr(0, nameStart);
    int error = WriteNewFile(path, folder, bytes, durable);
    if (error > 0) return {error, std::generic_category()};
    if (error < 0) {
        const uint64_t number = counter++;
        std::string temporary = TemporaryPath(path, number);
        Descriptor file(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (file.fd() < 0 && errno == ENAMETOOLONG) {
            // A path near the system's limit: the short form is no longer than the target's.
            temporary = ShortTemporaryPath(path, number);
            file.Reset(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        }
        if (file.fd() < 0) return {errno, std::generic_category()};
        error = WriteAll(file.fd(), bytes);
        // The content reaches the disk before the name does, so that a power cut leaves the
        // old file or the new one, never an empty one under the target's name.
        if (error == 0 && durable && ::fsync(file.fd()) != 0) error = errno;
        const int closeError = file.Close();
        if (error == 0) error = closeError;
        if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
        if (error != 0) {
            ::unlink(temporary.c_str());
            return {error, std::generic_category()};
        }
    }
    if (durable) {
        // The new name itself is kept by the folder; a file system that cannot flush a folder
        // has kept the file all the same.
        const Descriptor directory(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (directory.fd() >= 0) ::fsync(directory.fd());
    }
#endif
    return {};
}

void WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes) {
    if (const std::error_code error = TryWriteFileReplacing(path, bytes, WriteMode::Fast)) {
        throw PiconError("Cannot create file \"" + path + "\". " + SystemText(error.value()));
    }
}

}  // namespace picon
