/*
 * Builds real folders on disk and checks which entries a FolderListing yields in its two modes,
 * plain files or everything. The helper drains a listing, asks once more to see that the end is
 * final, and sorts the names, so no expectation depends on the order the system returns. The main
 * test exists twice because hidden files are marked by attributes on Windows and by a leading dot
 * elsewhere, where links and pipes are tried too.
 */
#include "fileio/folder_listing.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>  // mkfifo
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"

namespace picon {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Listed(const fs::path& folder,
                                FolderListing::Listed listed = FolderListing::Listed::PlainFiles) {
    std::vector<std::string> names;
    FolderListing listing(folder, listed);
    // The same view is handed to each call, so its text is copied before the next call changes it.
    for (std::string_view name; listing.Next(name);) names.emplace_back(name);
    std::string_view none;
    EXPECT_FALSE(listing.Next(none)) << "the end stays the end";
    std::sort(names.begin(), names.end());
    return names;
}

#ifdef _WIN32
TEST(FolderListing, GivesThePlainFilesAndNothingElse) {
    // What Explorer hides is left out: the hidden and the system attribute (thumbnail caches,
    // desktop.ini); names come as UTF-8.
    test::ScratchFolder dir;
    test::WriteFile(dir / "b.png", "");
    test::WriteFile(dir / PathFromText("Первый канал.jpg"), "x");
    test::WriteFile(dir / "Thumbs.db", "");
    test::WriteFile(dir / "desktop.ini", "");
    // Listing everything must show "sub" but not "inner.png": a listing does not descend into
    // folders.
    test::WriteFile(dir / "sub" / "inner.png", "");
    ASSERT_TRUE(SetFileAttributesW((dir / "Thumbs.db").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW((dir / "desktop.ini").c_str(), FILE_ATTRIBUTE_SYSTEM));
    // Expected names stand in byte order: "T" sorts before "b", and Cyrillic, whose UTF-8 bytes
    // are above 0x7F, after all ASCII.
    EXPECT_EQ(Listed(dir.path()), (std::vector<std::string>{"b.png", "Первый канал.jpg"}));
    // The export's tidying judges every entry of its folder, hidden ones too.
    EXPECT_EQ(
        Listed(dir.path(), FolderListing::Listed::Everything),
        (std::vector<std::string>{"Thumbs.db", "b.png", "desktop.ini", "sub", "Первый канал.jpg"}));
}
#else
TEST(FolderListing, GivesThePlainFilesAndNothingElse) {
    test::ScratchFolder dir;
    test::WriteFile(dir / "b.png", "");
    test::WriteFile(dir / "a.jpg", "x");
    test::WriteFile(dir / ".hidden.png", "");
    test::WriteFile(dir / "sub" / "inner.png", "");
    // A link is judged by its target: one to a file counts as a plain file, one to a folder or to
    // the never created "gone.png" does not.
    fs::create_symlink(dir / "a.jpg", dir / "link.jpg");
    fs::create_symlink(dir / "sub", dir / "linked-folder");
    fs::create_symlink(dir / "gone.png", dir / "broken.png");
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    EXPECT_EQ(Listed(dir.path()), (std::vector<std::string>{"a.jpg", "b.png", "link.jpg"}));
    // The export's tidying judges every entry of its folder, but for "." and "..".
    EXPECT_EQ(Listed(dir.path(), FolderListing::Listed::Everything),
              (std::vector<std::string>{".hidden.png", "a.jpg", "b.png", "broken.png", "link.jpg",
                                        "linked-folder", "pipe.png", "sub"}));
}
#endif

TEST(FolderListing, AFolderThatCannotBeOpenedListsNothing) {
    test::ScratchFolder dir;
    test::WriteFile(dir / "file.png", "");
    EXPECT_TRUE(Listed(dir / "missing").empty());
    // A path that exists but is no folder gives an empty listing too, not an exception.
    EXPECT_TRUE(Listed(dir / "file.png").empty());
    EXPECT_TRUE(Listed(dir / "missing", FolderListing::Listed::Everything).empty());
}

}  // namespace
}  // namespace picon
