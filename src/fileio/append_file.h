#pragma once
// A file written at its end a piece at a time, each piece in one call to the system, so that
// a process killed between two pieces leaves every earlier one whole in the file.

#include <string>
#include <string_view>
#include <system_error>

namespace picon {

class AppendFile {
public:
    // Opens an existing regular file for writing at its end; a link, a pipe or a device is
    // refused (error() EINVAL) without waiting for it.
    explicit AppendFile(const std::string& path);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    std::error_code error() const { return error_; }

    // Adds the text at the file's end.
    std::error_code Append(std::string_view text);
    // Hands what was added to the disk.
    std::error_code Flush();

private:
    std::error_code error_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace picon
