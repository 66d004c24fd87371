#include "choices/choices_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "choices/apply_choices.h"
#include "choices/choice_line.h"
#include "choices/save_choices.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace picon {
namespace {

using test::ReadFile;
using test::WriteFile;

Ttp Tp(int32_t tpKey, int32_t frequency, char pol, int32_t longitude = 192) {
    Ttp t;
    t.TpKey = tpKey;
    t.SatKey = 1;
    t.SatName = "Astra";
    t.Longitude = longitude;
    t.Tsid = 1007;
    t.Onid = 1;
    t.Frequency = frequency;
    t.Polarization = pol;
    return t;
}

TChanel Channel(std::string name, int32_t tpKey, int32_t sid, std::string picon = "") {
    TChanel c;
    c.SatKey = 1;
    c.TpKey = tpKey;
    c.Sid = sid;
    c.Name = std::move(name);
    c.HasPicon = !picon.empty();
    c.PiconFile = std::move(picon);
    if (c.HasPicon) c.How = {PiconRule::Pass1};
    return c;
}

TEST(ChoiceLine, WrittenAndReadBackWithEveryCharacter) {
    const std::vector<Choice> choices = {
        {{192, 12073, 'V', 100, 1007, 1}, "Первый канал", std::string("E2_Picon/a b.png")},
        {{-50, 0, 0, -1, 0, 65535}, "Tab\there\\back\nline\rcr", std::nullopt},
        {{130, 11766, 'H', 7, 8, 9}, "", std::string("../elsewhere/none")},
        {{130, 11766, '\t', 7, 8, 9}, "none", std::string("none\\x")},
    };
    for (const Choice& c : choices) {
        const std::string line = FormatChoiceLine(c);
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        Choice back;
        EXPECT_EQ(ParseChoiceLine(line, back), "") << line;
        EXPECT_EQ(back.Keys, c.Keys) << line;
        EXPECT_EQ(back.Name, c.Name) << line;
        EXPECT_EQ(back.Picon, c.Picon) << line;
    }
    EXPECT_EQ(FormatChoiceLine(choices[0]),
              "192\t12073\tV\t100\t1007\t1\tПервый канал\tE2_Picon/a b.png");
}

TEST(ChoiceLine, DamagedLinesSayWhatIsWrong) {
    struct Case {
        std::string line;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"192\t12073\tV\t100\t1007\t1\tName", "нужно 8 полей через табуляцию, а их 7"},
        {"192 12073 V 100 1007 1 Name none", "нужно 8 полей через табуляцию, а их 1"},
        {"19x\t12073\tV\t100\t1007\t1\tName\tnone", "позиция не число: \"19x\""},
        {"192\t\tV\t100\t1007\t1\tName\tnone", "частота не число: \"\""},
        {"192\t12073\tV\t99999999999\t1007\t1\tName\tnone", "sid не число: \"99999999999\""},
        {"192\t12073\tV\t100\t+1007\t1\tName\tnone", "tsid не число: \"+1007\""},
        {"192\t12073\tV\t100\t1007\t1 \tName\tnone", "onid не число: \"1 \""},
        {"192\t12073\tVH\t100\t1007\t1\tName\tnone", "поляризация не одна буква: \"VH\""},
        {"192\t12073\tV\t100\t1007\t1\tBad\\q\tnone", "неверный знак после \\ в имени канала"},
        {"192\t12073\tV\t100\t1007\t1\tName\tend\\", "неверный знак после \\ в пути пикона"},
        {"192\t12073\tV\t100\t1007\t1\tName\t", "пустой путь пикона"},
        // A field of any length is quoted shortened, cut between characters.
        {"1" + std::string(100, '0') + "\t1\tV\t1\t1\t1\tName\tnone",
         "позиция не число: \"1" + std::string(79, '0') + "…\""},
        {"1\t1\t" + std::string(79, 'V') + "ЖЖ\t1\t1\t1\tName\tnone",
         "поляризация не одна буква: \"" + std::string(79, 'V') + "…\""},
    };
    for (const Case& c : cases) {
        Choice choice;
        EXPECT_EQ(ParseChoiceLine(c.line, choice), c.problem) << c.line;
    }
}

// A working folder with the picons the choices name, and the tables of a parse in it.
class ChoicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(scratch_ / "E2_Picon" / "first.png", "p");
        WriteFile(scratch_ / "own" / "hand picked.jpg", "j");
        tables_.BaseDir = test::FolderText(scratch_.path());
        tables_.TpList = {Tp(10, 12073, 'V'), Tp(11, 11766, 'H'), Tp(12, 10714, 'H', 130)};
        tables_.ChanelList = {
            Channel("Первый", 10, 100, Below("E2_Picon/first.png")),
            Channel("Второй", 10, 200),
            Channel("Третий", 11, 300, Below("E2_Picon/first.png")),
            Channel("Sport", 11, 400),
            Channel("Sport", 12, 400),  // the same name and sid on another satellite
            Channel("Lost", 99, 500),
        };
    }

    std::string Base() const { return tables_.BaseDir; }
    // A path below the working folder as the core holds it, with the system's separator.
    std::string Below(std::string relative) const {
        std::replace(relative.begin(), relative.end(), '/', test::kSeparator);
        return Base() + relative;
    }
    fs::path File() const { return scratch_ / "picon-choices.txt"; }

    test::ScratchFolder scratch_{"picon-choices"};
    ParseTables tables_;
};

TEST_F(ChoicesTest, PickAndRemovalApplyAndDamagedOrStaleLinesAreListed) {
    WriteFile(File(),
              "# a comment\n"
              "\n"
              "192\t12073\tV\t200\t1007\t1\tВторой\town/hand picked.jpg\n"
              "192\t11766\tH\t300\t1007\t1\tТретий\tnone\r\n"
              "192\t12073\tV\t100\t1007\tone\tПервый\tnone\n"
              "192\t11766\tH\t999\t1007\t1\tНет такого\tnone\n"
              "192\t11766\tH\t400\t1007\t1\tSport\tE2_Picon/deleted.png\n"
              // Renumbered since: sid 401 is now 400, found by its name on position 130.
              "130\t10714\tH\t401\t1007\t1\tSport\tE2_Picon/first.png\n");
    const std::vector<std::string> skipped = ApplyChoices(tables_);
    const std::string file = File().string();
    const std::vector<std::string> want = {
        file + ", строка 5: onid не число: \"one\"",
        file + ", строка 6: канал \"Нет такого\" не найден",
        file + ", строка 7: канал \"Sport\": пикон \"E2_Picon/deleted.png\" не найден",
    };
    EXPECT_EQ(skipped, want);
    EXPECT_EQ(tables_.SkippedChoices, want);

    const TArrChanel& c = tables_.ChanelList;
    EXPECT_EQ(c[0].PiconFile, Below("E2_Picon/first.png"));  // its line is damaged
    EXPECT_EQ(c[0].How.Rule, PiconRule::Pass1);
    EXPECT_EQ(c[1].PiconFile, Below("own/hand picked.jpg"));
    EXPECT_TRUE(c[1].HasPicon);
    EXPECT_EQ(c[1].How.Rule, PiconRule::Hand);
    EXPECT_FALSE(c[2].HasPicon);
    EXPECT_EQ(c[2].PiconFile, "");
    EXPECT_EQ(c[2].How.Rule, PiconRule::Removed);
    EXPECT_FALSE(c[3].HasPicon);  // its picon was deleted: it keeps what the passes gave
    EXPECT_EQ(c[4].PiconFile, Below("E2_Picon/first.png"));
    EXPECT_EQ(c[4].How.Rule, PiconRule::Hand);
    // The file itself is never changed by a parse.
    EXPECT_NE(ReadFile(File()).find("Нет такого"), std::string::npos);
}

TEST_F(ChoicesTest, ADamagedLineThatIsNoUtf8IsQuotedWithReplacementCharacters) {
    // Both messages quote what the user's file holds; a byte that belongs to no UTF-8
    // character must not reach the report or the batch command's stderr as it stands.
    WriteFile(File(),
              "192\t12073\tV\t1\xFF"
              "0\t1007\t1\tx\tnone\n"
              "192\t11766\tH\t999\t1007\t1\tKan\xE4l\tnone\n");
    const std::string file = File().string();
    const std::vector<std::string> want = {
        file + ", строка 1: sid не число: \"1\uFFFD0\"",
        file + ", строка 2: канал \"Kan\uFFFDl\" не найден",
    };
    EXPECT_EQ(ApplyChoices(tables_), want);
}

TEST_F(ChoicesTest, NoFileAppliesNothingAndAnUnreadableOneIsNamed) {
    const TArrChanel before = tables_.ChanelList;
    EXPECT_TRUE(ApplyChoices(tables_).empty());
    EXPECT_EQ(tables_.ChanelList[1].HasPicon, before[1].HasPicon);

    fs::create_directories(File());  // a folder where the file should be
    EXPECT_EQ(ApplyChoices(tables_),
              std::vector<std::string>{"Выбор пиконов вручную не применён: " + File().string() +
                                       ": это папка, а не файл"});
}

#ifndef _WIN32
// A pipe under the file's name would block a read until someone writes into it: it is refused
// at once, on reading and on saving, in words that say the choice was not kept.
TEST_F(ChoicesTest, OnlyARegularFileIsRead) {
    ASSERT_EQ(mkfifo(File().c_str(), 0600), 0);
    EXPECT_EQ(ApplyChoices(tables_),
              std::vector<std::string>{"Выбор пиконов вручную не применён: " + File().string() +
                                       ": это не обычный файл"});
    try {
        SaveChoice(tables_, 1);
        FAIL() << "no error";
    } catch (const PiconError& e) {
        EXPECT_EQ(std::string(e.what()), "Выбор не сохранён в " + File().string() +
                                             ": файл не прочитан: это не обычный файл");
    }
    EXPECT_TRUE(fs::is_fifo(File()));
}
#endif

TEST_F(ChoicesTest, SavingReplacesTheChannelsLineAndKeepsEveryOther) {
    WriteFile(File(),
              "# mine\n"
              "damaged line\n"
              "192\t12073\tV\t200\t1007\t1\tВторой\tnone\n"
              "192\t11766\tH\t300\t1007\t1\tТретий\tnone\n");
    // The second channel is picked by hand: its line is replaced where it stood.
    tables_.ChanelList[1].HasPicon = true;
    tables_.ChanelList[1].PiconFile = Below("own/hand picked.jpg");
    SaveChoice(tables_, 1);
    // The fourth channel's picon is taken away: a new line at the end.
    SaveChoice(tables_, 3);
    EXPECT_EQ(ReadFile(File()),
              "# mine\n"
              "damaged line\n"
              "192\t12073\tV\t200\t1007\t1\tВторой\town/hand picked.jpg\n"
              "192\t11766\tH\t300\t1007\t1\tТретий\tnone\n"
              "192\t11766\tH\t400\t1007\t1\tSport\tnone\n");
    // Nothing but the file is left in the folder: the temporary file was renamed.
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(scratch_.path())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1u);

    // What was saved applies to a fresh parse of the same channels.
    ParseTables again = tables_;
    again.ChanelList[1] = Channel("Второй", 10, 200);
    again.ChanelList[3] = Channel("Sport", 11, 400, Below("E2_Picon/first.png"));
    ApplyChoices(again);
    EXPECT_EQ(again.ChanelList[1].PiconFile, Below("own/hand picked.jpg"));
    EXPECT_FALSE(again.ChanelList[3].HasPicon);
    // The damaged line the user left is kept and still reported.
    EXPECT_EQ(again.SkippedChoices,
              std::vector<std::string>{File().string() +
                                       ", строка 2: нужно 8 полей через табуляцию, а их 1"});
}

TEST_F(ChoicesTest, AFirstSaveWritesTheHeaderAndAPickOutsideTheFolderKeepsItsWay) {
    const fs::path outside = scratch_.path().parent_path() / "outside.png";
    tables_.ChanelList[1].HasPicon = true;
    tables_.ChanelList[1].PiconFile = outside.string();
    SaveChoice(tables_, 1);
    const std::string text = ReadFile(File());
    EXPECT_EQ(text.rfind("# picon-converter", 0), 0u) << text;
    EXPECT_NE(text.find("\tВторой\t../outside.png\n"), std::string::npos) << text;
}

TEST_F(ChoicesTest, SavingFailsNamingTheFileAndLeavesItAsItWas) {
    // A channel without its transponder has no keys to be found by.
    try {
        SaveChoice(tables_, 5);
        FAIL() << "no error";
    } catch (const PiconError& e) {
        EXPECT_NE(std::string(e.what()).find(File().string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(File()));

    fs::create_directories(File());
    try {
        SaveChoice(tables_, 1);
        FAIL() << "no error";
    } catch (const PiconError& e) {
        EXPECT_EQ(std::string(e.what()), "Выбор не сохранён в " + File().string() +
                                             ": файл не прочитан: это папка, а не файл");
    }
    EXPECT_TRUE(fs::is_directory(File()));

#ifndef _WIN32
    // A folder that cannot be written keeps the file as it was, and says why in words.
    fs::remove(File());
    WriteFile(File(), "# mine\n");
    fs::permissions(scratch_.path(), fs::perms::owner_write, fs::perm_options::remove);
    if (geteuid() != 0) {  // the superuser writes anywhere
        try {
            SaveChoice(tables_, 1);
            ADD_FAILURE() << "no error";
        } catch (const PiconError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Выбор не сохранён в " + File().string() + ": нет доступа");
        }
    }
    fs::permissions(scratch_.path(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(ReadFile(File()), "# mine\n");
#endif
}

}  // namespace
}  // namespace picon
