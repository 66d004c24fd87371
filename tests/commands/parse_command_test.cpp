/*
 * Runs the parse command on small XML exports written to a scratch folder and checks the text it
 * returns or the error it throws, the statuses it sends, and what it leaves in the tables. The
 * fixture owns the folder and the tables; a case writes its exports, calls Run, then looks at
 * both. The last tests check the count line, the browser's status line and Trim without any files.
 */
#include "commands/parse_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace picon {
namespace {

// A scratch working folder with the exports that a case asks for.
class ParseCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "from_Korvex");
        tables_.BaseDir = test::FolderText(dir_);
    }

    void Write(const std::string& name, const std::string& text) {
        test::WriteFile(dir_ / "from_Korvex" / name, text);
    }
    std::string Run(std::string_view priority = kPriorityDefault) {
        // Starting from an empty list means back() can only be a message of this run, not of the
        // case before it.
        statuses_.clear();
        return RunParseCommand(tables_, priority,
                               [this](const std::string& s) { statuses_.push_back(s); });
    }

    // Must stay declared before dir_: members are initialised in declaration order, and dir_ is
    // taken from scratch_.path().
    test::ScratchFolder scratch_{"picon-parse"};
    const fs::path dir_ = scratch_.path();
    ParseTables tables_;
    std::vector<std::string> statuses_;
};

TEST_F(ParseCommandTest, MissingExportsGiveTheirTextsAndEmptyTables) {
    struct Case {
        bool sat, tv;
        std::string text;
    };
    // The tv_prog.xml text keeps its leading blank even when it stands alone, and the first case
    // is simply the other two texts joined, sat.xml first.
    const std::vector<Case> cases = {
        {false, false, "Не найден XML \"sat.xml\"!!! Не найден XML \"tv_prog.xml\"!!!"},
        {true, false, " Не найден XML \"tv_prog.xml\"!!!"},
        {false, true, "Не найден XML \"sat.xml\"!!!"},
    };
    for (const Case& c : cases) {
        // Without this the sat.xml of the second case would still be there in the third, which
        // needs it missing.
        fs::remove_all(dir_ / "from_Korvex");
        fs::create_directories(dir_ / "from_Korvex");
        if (c.sat) Write("sat.xml", "");
        if (c.tv) Write("tv_prog.xml", "");
        // Leftovers of an earlier parse: the two lists must be emptied, while the flag and both
        // counts must survive.
        tables_.ChanelList.resize(3);
        tables_.TpList.resize(2);
        tables_.Parsed = true;
        tables_.PiconFoundCount = 1;
        tables_.ChanelCount = 3;
        EXPECT_EQ(Run(), c.text);
        EXPECT_EQ(statuses_.back(), c.text);
        EXPECT_TRUE(tables_.ChanelList.empty() && tables_.TpList.empty());
        EXPECT_TRUE(tables_.Parsed);
        EXPECT_EQ(tables_.PiconFoundCount, 1);
        EXPECT_EQ(tables_.ChanelCount, 3);
    }
}

TEST_F(ParseCommandTest, EmptyExportsReportNoChannelsAndNoTransponders) {
    Write("sat.xml", "");
    Write("tv_prog.xml", "");
    // A file that exists but is empty is not a missing one. Channels are reported first here, the
    // reverse of the order for missing files.
    EXPECT_EQ(Run(),
              "Не найдены каналы в файле \"tv_prog.xml\"!!! Не найдены трансподеры в "
              "файле \"sat.xml\"!!!");
    EXPECT_FALSE(tables_.Parsed);
}

// A reader error ends the command where it occurs: no emptiness test, no count line, and the
// tables keep what the reader built.
TEST_F(ParseCommandTest, ReaderErrorEndsTheCommandWithTheTablesAsBuilt) {
    Write("sat.xml",
          "<sat name=\"S\" longitude=\"192\" sat_key=\"1\">\n<transponder tp_key=\"7\" "
          "transport_stream_id=\"1\" original_network_id=\"1\" frequency=\"11700\" "
          "polarization=\"V\"/>\n</sat>\n");
    Write("tv_prog.xml",
          "<programs n=\"2\">\n<prog sat_key=\"1\" tp_key=\"7\" service_id=\"100\" name=\"A\"/>\n"
          "<prog sat_key=\"1\" tp_key=\"7\" service_id=\"10x\" name=\"B\"/>\n</programs>\n");
    tables_.Parsed = true;
    tables_.PiconFoundCount = 4;
    tables_.ChanelCount = 9;
    EXPECT_THROW(Run(), PiconError);
    // Two channels, though the second has the unreadable service_id "10x": its entry is already in
    // the list when the error is thrown.
    EXPECT_EQ(tables_.ChanelList.size(), 2u);
    EXPECT_TRUE(tables_.TpList.empty());
    EXPECT_TRUE(tables_.Parsed);
    EXPECT_EQ(tables_.PiconFoundCount, 4);
    EXPECT_EQ(tables_.ChanelCount, 9);
    ASSERT_FALSE(statuses_.empty());
    // rfind with position 0 matches only at the start, so npos means that the last status does not
    // begin as a count line.
    EXPECT_EQ(statuses_.back().rfind("Найдено пиконов", 0), std::string::npos);
}

TEST(CountLine, PartsAndBrowserForm) {
    ParseTables t;
    t.PiconFoundCount = 7;
    t.ChanelCount = 10;
    EXPECT_EQ(CountLine(t), "Найдено пиконов: 7 из 10, каналов без пикона 3.");
    // The index counts from 0 and the shown number from 1.
    EXPECT_EQ(BrowserStatusLine(t, 0),
              "Найдено пиконов: 7 из 10, каналов без пикона 3. Номер канала 1");
}

TEST(Trim, RemovesControlCharactersAndBlanksOnly) {
    EXPECT_EQ(Trim("\t E2_Picon \r\n"), "E2_Picon");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim("  "), "");
    // Both bytes of this UTF-8 letter are above 0x7F, so they are negative where char is signed; a
    // plain "not above blank" test would trim them away.
    EXPECT_EQ(Trim("\xD0\x90 "), "\xD0\x90");
}

}  // namespace
}  // namespace picon
