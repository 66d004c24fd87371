#pragma once
// The names in one folder: its plain files, as the picon scan lists them, or every entry.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "fileio/path_text.h"

namespace picon {

// Lists the names of the plain files directly in a folder, in the file system's order.
// Only regular files, directly or through a symbolic link, are given: subfolders are not
// entered, and pipes or devices are left out because opening one for the export could block.
// Hidden entries are left out too: on Linux names beginning with "." (which also leaves out
// "." and ".."), on Windows the hidden and system attributes, as Explorer does (thumbnail
// caches, desktop.ini). A folder that cannot be opened lists nothing; a read error part-way
// ends the listing and keeps what was listed before.
//
// With `Listed::Everything` every entry but "." and ".." is given, hidden ones, folders and
// broken links among them: what the export's tidying judges in its output folder. Unlike the
// standard library's folder walk, whose error-code forms end the program when memory runs
// out inside them, a failed allocation here throws std::bad_alloc like any other.
class FolderListing {
public:
    enum class Listed { PlainFiles, Everything };

    explicit FolderListing(const std::filesystem::path& folder, Listed listed = Listed::PlainFiles);
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // Whether the folder could be opened: a missing folder and an empty one list alike.
    bool Opened() const;

    // The next file's name, valid until the next call; false when there is none.
    bool Next(std::string_view& name);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace picon
