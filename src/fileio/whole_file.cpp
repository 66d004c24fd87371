#include "fileio/whole_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "tables/parse_tables.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace picon {

namespace {

#ifndef _WIN32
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
template <class Buffer>
std::error_code ReadInto(const std::string& path, Buffer& bytes) {
    bytes.clear();
#ifdef _WIN32
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return {errno, std::generic_category()};
    size_t got = 0;
    for (;;) {
        // Room for the whole of a picon file at the first read, more for larger files.
        bytes.resize(std::max<size_t>(bytes.size() * 2, 65536));
        got += std::fread(bytes.data() + got, 1, bytes.size() - got, file);
        if (got < bytes.size()) break;
    }
    bytes.resize(got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        bytes.clear();
        return {error, std::generic_category()};
    }
#else
    // One open, one fstat and reads into room for the whole file: an export reads thousands.
    const Descriptor file(path.c_str(), O_RDONLY);
    if (file.fd() < 0) return {errno, std::generic_category()};
    struct stat info {};
    size_t room = 65536;  // for what does not tell its size (pipes, special files)
    if (::fstat(file.fd(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        room = static_cast<size_t>(info.st_size) + 1;  // the end shows as a read of 0 bytes
    }
    // The file may grow or shrink while it is read: the end is where a read meets it.
    size_t got = 0;
    for (;;) {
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

void WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes) {
    // A name of our own next to the target, so the rename stays within one file system and
    // concurrent writers never share a temporary file.
    static std::atomic<uint64_t> counter{std::random_device{}()};
    auto fail = [&path](int error) -> PiconError {
        return PiconError("Cannot create file \"" + path + "\". " + SystemText(error));
    };
#ifdef _WIN32
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path temporary = target.parent_path() / ("." + target.filename().string() + "." +
                                                       std::to_string(counter++) + ".tmp");
    const std::string temporaryName = temporary.string();

    std::FILE* file = std::fopen(temporaryName.c_str(), "wbx");
    if (file == nullptr) throw fail(errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && !closed) error = errno;
    if (!written || !closed) {
        std::remove(temporaryName.c_str());
        throw fail(error != 0 ? error : EIO);
    }
    std::error_code renameError;
    fs::rename(temporary, target, renameError);
    if (renameError) {
        std::remove(temporaryName.c_str());
        throw fail(renameError.value());
    }
#else
    const size_t nameStart = path.rfind('/') + 1;  // 0 without a folder
    std::string temporary;
    temporary.reserve(path.size() + 26);
    temporary.append(path, 0, nameStart).append(1, '.').append(path, nameStart);
    temporary.append(1, '.').append(std::to_string(counter++)).append(".tmp");

    Descriptor file(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (file.fd() < 0) throw fail(errno);
    int error = 0;
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(file.fd(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    const int closeError = file.Close();
    if (error == 0) error = closeError;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw fail(error);
    }
#endif
}

}  // namespace picon
