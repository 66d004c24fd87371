#pragma once
// The plain files of one folder, as the picon scan lists them.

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
class FolderListing {
public:
    explicit FolderListing(const std::filesystem::path& folder);
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // The next file's name, valid until the next call; false when there is none.
    bool Next(std::string_view& name);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace picon
