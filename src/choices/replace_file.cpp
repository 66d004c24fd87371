/*
 * Writes to a temporary file, closes it and renames it over the target, which stays untouched up
 * to the rename. A step that fails after the temporary file was opened removes it again. Errors
 * end in Fail, whose PiconError names the target, not the temporary file.
 */
#include "choices/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "tables/parse_tables.h"

#ifdef _WIN32
#include <process.h>
#include <stdio.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace picon {

namespace {

namespace fs = std::filesystem;

std::string PathText(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

[[noreturn]] void Fail(const fs::path& path, const std::string& why) {
    throw PiconError("Не удалось записать файл \"" + PathText(path) + "\": " + why);
}

std::string ErrnoText(int error) { return std::generic_category().message(error); }

}  // namespace

void ReplaceFile(const fs::path& path, std::string_view content) {
    // The process id keeps two programs working in one folder off each other's temporary file.
#ifdef _WIN32
    const long id = static_cast<long>(_getpid());
#else
    const long id = static_cast<long>(getpid());
#endif
    fs::path temporary = path;
    // "a.txt" with process id 42 gives "a.txt.tmp42". Staying in the target's folder keeps the
    // rename inside one file system, where it needs no copying.
    temporary += ".tmp" + std::to_string(id);
#ifdef _WIN32
    std::FILE* file = _wfopen(temporary.c_str(), L"wb");
#else
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
#endif
    if (!file) Fail(path, ErrnoText(errno));
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // Saved at once, since the calls that follow may overwrite errno.
    const int writeError = errno;
    bool flushed = std::fflush(file) == 0;
#ifndef _WIN32
    // The rename must not reach the disk before the bytes it publishes.
    flushed = flushed && fsync(fileno(file)) == 0;
#endif
    const int flushError = errno;
    // Closed even after a failed write: Windows does not remove a file that is still open.
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        Fail(path, ErrnoText(!written ? writeError : flushError));
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        // A failed removal is ignored so that the rename's error is the one reported.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        Fail(path, ec.message());
    }
}

}  // namespace picon
