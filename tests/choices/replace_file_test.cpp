/*
 * Checks ReplaceFile against a real folder: contents must match byte for byte, a failure must
 * throw PiconError, and what was there before must survive it. Each test gets its own folder under
 * the system's temporary one, made in SetUp and removed in TearDown. Counting that folder's
 * entries at the end shows that no helper file stayed beside the target.
 */
#include "choices/replace_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tables/parse_tables.h"

namespace fs = std::filesystem;

namespace picon {
namespace {

// Binary mode keeps "\r\n" as two bytes. A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("picon_replace_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ReplaceFileTest, NewAndReplacedFilesHoldExactlyTheContentAndNoTemporaryStays) {
    const fs::path file = dir_ / "список.txt";
    ReplaceFile(file, "first\r\n");
    EXPECT_EQ(ReadAll(file), "first\r\n");
    // The explicit length keeps all four bytes; without it the string would end at the zero byte
    // after "a".
    const std::string binary("a\0b\xFF", 4);
    ReplaceFile(file, binary);
    EXPECT_EQ(ReadAll(file), binary);
    ReplaceFile(file, "");
    EXPECT_EQ(ReadAll(file), "");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(ReplaceFileTest, FailureNamesTheFileAndKeepsTheOldOne) {
    const fs::path missing = dir_ / "no folder" / "a.txt";
    try {
        ReplaceFile(missing, "x");
        FAIL() << "no error";
    } catch (const PiconError& e) {
        // rfind with position 0 gives 0 just when the message starts with this text; the system's
        // reason may follow.
        EXPECT_EQ(std::string(e.what()).rfind(
                      "Не удалось записать файл \"" + missing.string() + "\": ", 0),
                  0u)
            << e.what();
    }
    EXPECT_FALSE(fs::exists(missing.parent_path()));

    // The rename fails (a folder holds the name): what was there stays, and the temporary
    // file is gone.
    const fs::path taken = dir_ / "taken";
    fs::create_directories(taken / "inside");
    EXPECT_THROW(ReplaceFile(taken, "new"), PiconError);
    EXPECT_TRUE(fs::is_directory(taken / "inside"));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace picon
