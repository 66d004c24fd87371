// The settings page's word on a working folder without the receiver's lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "commands/working_folder.h"
#include "fileio/path_text.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"

namespace picon {
namespace {

// One combination of lists present and the message expected for it, written with forward slashes;
// an empty message means that nothing is missing.
struct ListsCase {
    bool channels;    // from_Korvex/tv_prog.xml is there
    bool satellites;  // from_Korvex/sat.xml is there
    const char* said;
};

class MissingListsTest : public testing::TestWithParam<ListsCase> {};

// The text as the platform writes paths: on Windows from_Korvex\sat.xml.
std::string Native(std::string text) {
    std::replace(text.begin(), text.end(), '/', test::kSeparator);
    return text;
}

// The folder from_Korvex is made in every case, so what differs between the cases is the files
// alone.
TEST_P(MissingListsTest, NamesWhatTheFolderLacks) {
    const test::ScratchFolder dir("picon-lists");
    std::filesystem::create_directories(dir / "from_Korvex");
    if (GetParam().channels) test::WriteFile(dir / "from_Korvex" / "tv_prog.xml", "<x/>");
    if (GetParam().satellites) test::WriteFile(dir / "from_Korvex" / "sat.xml", "<x/>");
    const std::string base = WorkingFolder(PathText(dir.path()));
    std::string paths;
    EXPECT_EQ(MissingListsText(base, &paths), Native(GetParam().said));
    // The expected paths are built by plain joining, so they hold only if WorkingFolder returns
    // its folder with the separator at the end.
    const std::string sub =
        base + "from_Korvex" + static_cast<char>(std::filesystem::path::preferred_separator);
    // The paths come in the order of the message, tv_prog.xml first, with a line break between two
    // and none after the last.
    std::string expected;
    if (!GetParam().channels) expected = sub + "tv_prog.xml";
    if (!GetParam().satellites) expected += (expected.empty() ? "" : "\n") + sub + "sat.xml";
    EXPECT_EQ(paths, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, MissingListsTest,
    testing::Values(ListsCase{false, false,
                              "В папке нет from_Korvex/tv_prog.xml и from_Korvex/sat.xml"},
                    ListsCase{false, true, "В папке нет from_Korvex/tv_prog.xml"},
                    ListsCase{true, false, "В папке нет from_Korvex/sat.xml"},
                    ListsCase{true, true, ""}));

// A folder of that name is no list.
TEST(MissingLists, FolderNamedLikeAListIsNone) {
    // The directory called sat.xml does exist, so a test for mere existence would take it for the
    // list. The message is asked for here without the paths, which are optional.
    const test::ScratchFolder dir("picon-lists");
    std::filesystem::create_directories(dir / "from_Korvex" / "sat.xml");
    test::WriteFile(dir / "from_Korvex" / "tv_prog.xml", "<x/>");
    EXPECT_EQ(MissingListsText(WorkingFolder(PathText(dir.path()))),
              Native("В папке нет from_Korvex/sat.xml"));
}

}  // namespace
}  // namespace picon
