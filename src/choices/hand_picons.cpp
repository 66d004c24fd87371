#include "choices/hand_picons.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "base/file_reason.h"
#include "base/folder_layout.h"
#include "base/picon_error.h"
#include "base/utf8.h"
#include "fileio/folder_lock.h"
#include "fileio/path_text.h"
#include "fileio/whole_file.h"

namespace picon {

namespace fs = std::filesystem;

namespace {

// The path as the file system resolves it (links followed as far as they exist), so that a
// working folder reached through a link still holds its own files.
fs::path Resolved(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    if (error) resolved = fs::absolute(path, error).lexically_normal();
    return resolved;
}

// True when the picture lasts as it is: inside the working folder, and not in the output
// folder, whose files the next export rewrites or takes away.
bool StaysWhereItIs(const fs::path& base, const fs::path& picture) {
    const fs::path relative = picture.lexically_relative(base);
    if (relative.empty() || relative.is_absolute()) return false;
    const fs::path first = *relative.begin();
    return first != ".." && first != "." && first != PathFromText(kOutputFolder);
}

// The name of the n-th copy of a picture called `leaf`: the name itself, then "logo-2.png"...
fs::path CopyName(const fs::path& leaf, int n) {
    if (n == 1) return leaf;
    fs::path name = leaf.stem();
    name += "-" + std::to_string(n);
    name += leaf.extension();
    return name;
}

}  // namespace

std::string HandPiconFolderPath(const std::string& baseDir) {
    return WorkingFolderPath(baseDir, kHandPiconFolder);
}

std::string KeepHandPicture(const std::string& baseDir, const std::string& picture) {
    const fs::path base = Resolved(PathFromText(baseDir));
    const fs::path source = Resolved(PathFromText(picture));
    if (StaysWhereItIs(base, source)) return picture;

    const std::string folderText = HandPiconFolderPath(baseDir);
    const std::string failed =
        DecodeUtf8("Рисунок \"" + picture + "\" не скопирован в " + folderText + ": ");
    std::vector<uint8_t> bytes;
    if (const std::error_code error = TryReadWholeFile(picture, bytes))
        throw PiconError(failed + "рисунок не прочитан: " + FileReason(error));

    // Two windows copying at once choose their names one after the other.
    const FolderLock lock(PathText(base));
    if (lock.error()) throw PiconError(failed + FileReason(lock.error()));
    const fs::path folder = PathFromText(folderText);
    std::error_code error;
    fs::create_directory(folder, error);
    if (error) throw PiconError(failed + FileReason(error));
    const fs::path leaf = source.filename();
    for (int n = 1;; ++n) {
        const fs::path target = folder / CopyName(leaf, n);
        const fs::file_status status = fs::symlink_status(target, error);
        if (error && status.type() != fs::file_type::not_found)
            throw PiconError(failed + FileReason(error));
        if (fs::exists(status)) {
            // The same picture picked again is named again: no pile of copies.
            std::vector<uint8_t> there;
            if (fs::is_regular_file(status) && fs::file_size(target, error) == bytes.size() &&
                !error && !TryReadWholeFile(PathText(target), there) && there == bytes)
                return PathText(target);
            continue;
        }
        if (const std::error_code written =
                TryWriteFileReplacing(PathText(target), bytes, WriteMode::Durable))
            throw PiconError(failed + FileReason(written));
        return PathText(target);
    }
}

}  // namespace picon
