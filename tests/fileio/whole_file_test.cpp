#include "fileio/whole_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/picon_error.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"

namespace picon {
namespace {

namespace fs = std::filesystem;
using test::ScratchFolder;

// Contents of every length that matters to the reader: nothing, NUL bytes (which a text
// reader might stop at), and more than the first read's room of 64 KiB.
TEST(ReadWholeFile, GivesEveryByteIntoEitherBuffer) {
    ScratchFolder dir;
    std::string large(200'000, 'x');
    // Scatters varied byte values through the text: position 0 and then each multiple of 1792 (7 *
    // 256) gets a NUL, and others get values above 127.
    for (size_t i = 0; i < large.size(); i += 7) large[i] = static_cast<char>(i % 256);
    // The explicit length 5 keeps what follows the NUL in the literal. 65536 bytes fill the first
    // read's room exactly, so the end of the file falls right on its edge.
    for (const std::string& content :
         {std::string(), std::string("a\0b\r\n", 5), std::string(65536, 'y'), large}) {
        SCOPED_TRACE(content.size());
        test::WriteFile(dir / "file", content);
        // The buffers start out filled, so a reader that appended to them or kept their old length
        // would fail.
        std::string text = "left over from before";
        // The returned error converts to false on success, hence ASSERT_FALSE for a read that
        // worked.
        ASSERT_FALSE(TryReadWholeFile((dir / "file").string(), text));
        EXPECT_EQ(text, content);
        std::vector<uint8_t> bytes(3, 7);
        ASSERT_FALSE(TryReadWholeFile((dir / "file").string(), bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
        EXPECT_EQ(ReadWholeFile((dir / "file").string()), bytes);
    }
}

#ifdef __linux__
// Files of /proc say their size is 0 and still have content: the end is where a read meets it.
TEST(ReadWholeFile, ReadsAFileThatDoesNotTellItsSize) {
    std::ifstream in("/proc/self/mounts", std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(expected.empty());
    std::string text;
    ASSERT_FALSE(TryReadWholeFile("/proc/self/mounts", text));
    EXPECT_EQ(text, expected);
}
#endif

// The same two failures go through both forms: one returns the errno value, the other throws
// PiconError with the system's text. Either way the old content of the buffer must be gone, so
// that a caller cannot take it for the file's.
TEST(ReadWholeFile, FailureEmptiesTheBufferAndGivesTheSystemsReason) {
    ScratchFolder dir;
    fs::create_directories(dir / "folder");
    const struct {
        fs::path path;
        int error;
        const char* text;
    } cases[] = {
        {dir / "missing", ENOENT, "No such file or directory"},
        {dir / "folder", EISDIR, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string text = "left over";
        EXPECT_EQ(TryReadWholeFile(c.path.string(), text).value(), c.error);
        EXPECT_EQ(text, "");
        std::vector<uint8_t> bytes(5, 1);
        try {
            ReadWholeFile(c.path.string(), bytes);
            ADD_FAILURE() << "no error";
        } catch (const PiconError& error) {
            EXPECT_STREQ(error.what(), c.text);
        }
        EXPECT_TRUE(bytes.empty());
    }
}

// Counts the direct entries of any kind without descending, so a leftover temporary file beside
// the target raises the number.
size_t Entries(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(WriteFileReplacing, WritesOrReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    ScratchFolder dir;
    const fs::path path = dir / "list.csv";
    const std::vector<uint8_t> first(100'000, 'a');
    WriteFileReplacing(path.string(), first);
    EXPECT_EQ(test::ReadBytes(path), first);
    // Going from 100,000 bytes to 2 and then to none shows that no tail of the older, longer
    // content survives.
    const std::vector<uint8_t> shorter = {'b', 'c'};
    WriteFileReplacing(path.string(), shorter);
    EXPECT_EQ(test::ReadBytes(path), shorter);
    WriteFileReplacing(path.string(), {});
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(Entries(dir.path()), 1u);
}

// The core names files by its text (UTF-8 on Windows, where the wide-character calls take it):
// a Cyrillic folder and file name are written, replaced and read back by that text.
TEST(WriteFileReplacing, CyrillicNamesAreWrittenAndReadByTheirText) {
    ScratchFolder dir;
    // The name is appended with no separator between, so the folder text has to end with one
    // already.
    const std::string folder = test::FolderText(dir.path()) + "Пиконы";
    fs::create_directory(PathFromText(folder));
    const std::string path = folder + test::kSeparator + "Первый канал.jpg";
    WriteFileReplacing(path, std::vector<uint8_t>{1, 2, 3});
    WriteFileReplacing(path, std::vector<uint8_t>{4});
    EXPECT_EQ(ReadWholeFile(path), std::vector<uint8_t>{4});
    // Looks the name up through std::filesystem as well, since a name garbled the same way in
    // writing and reading would still pass the read above.
    EXPECT_TRUE(fs::is_regular_file(dir / PathFromText("Пиконы/Первый канал.jpg")));
    EXPECT_EQ(Entries(PathFromText(folder)), 1u);
}

// A name the file system takes is written whatever its length: the temporary name beside it
// must not be the one that is too long. Both ways of writing replace the file alike.
TEST(WriteFileReplacing, LongNamesAreWrittenInEitherMode) {
    ScratchFolder dir;
    for (size_t length : {239u, 240u, 255u}) {
        for (WriteMode mode : {WriteMode::Fast, WriteMode::Durable}) {
            SCOPED_TRACE(length);
            // Two-byte letters, so that a shortened temporary name must not split one.
            std::string name(length % 2, 'x');
            for (size_t i = name.size(); i < length; i += 2) name += "д";
            const std::string path = test::FolderText(dir.path()) + name;
            ASSERT_FALSE(TryWriteFileReplacing(path, std::vector<uint8_t>{1, 2}, mode));
            ASSERT_FALSE(TryWriteFileReplacing(path, std::vector<uint8_t>{3}, mode));
            EXPECT_EQ(ReadWholeFile(path), std::vector<uint8_t>{3});
            fs::remove(PathFromText(path));
        }
    }
    EXPECT_EQ(Entries(dir.path()), 0u);
}

TEST(WriteFileReplacing, FailureNamesTheFileAndLeavesTheFolderAsItWas) {
    ScratchFolder dir;
    fs::create_directories(dir / "folder");
    test::WriteFile(dir / "folder" / "keep", "kept");
    const struct {
        fs::path path;
        const char* reason;
    } cases[] = {
        {dir / "missing" / "a.jpg", "No such file or directory"},
        {dir / "folder", "Is a directory"},  // a folder is never replaced by a file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        try {
            WriteFileReplacing(c.path.string(), std::vector<uint8_t>{1, 2, 3});
            ADD_FAILURE() << "no error";
        } catch (const PiconError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot create file \"" + c.path.string() + "\". " + c.reason);
        }
    }
    // The one entry is "folder": neither the missing folder nor a temporary file has been created.
    EXPECT_EQ(Entries(dir.path()), 1u);
    EXPECT_EQ(test::ReadFile(dir / "folder" / "keep"), "kept");
}

}  // namespace
}  // namespace picon
