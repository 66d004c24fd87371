// The demo folder must parse into a result that shows every kind of report line: matches of
// both schemes, channels without a picon, picons that fit no channel, and both kinds of
// duplicate.

#include "demo_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "commands/browser.h"
#include "commands/export_command.h"
#include "commands/parse_command.h"
#include "commands/reports.h"
#include "matching/duplicate_notes.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Each test works on its own freshly written demo folder, and most run the real parse command over
// it and compare the filled tables with literal counts, channel numbers and notes. Parse() returns
// the tables by value and leaves the command's closing line in lastLine_, so a test must call it
// before looking at that line. The remaining tests read the written files directly. The expected
// values depend on one fixed set of demo content, so adding a channel or picon there means
// updating several of these tests together.
class DemoFolderTest : public ::testing::Test {
protected:
    // Runs before every test body, so a test may delete or add files without affecting the others.
    // If writing throws, the test fails here and its body is not run.
    void SetUp() override { demo::WriteDemoFolder(folder_); }

    picon::ParseTables Parse(std::string_view priority) {
        picon::ParseTables tables;
        // The path itself ends in "demo" without a separator, so one is appended to make BaseDir a
        // prefix for names inside the folder.
        tables.BaseDir = folder_.string() + static_cast<char>(fs::path::preferred_separator);
        // The callback drops the messages passed to it; only the returned line is kept, replacing
        // that of an earlier Parse() in the same test.
        lastLine_ = picon::RunParseCommand(tables, priority, [](const std::string&) {});
        return tables;
    }

    static std::string ReadAll(const fs::path& path) { return picon::test::ReadFile(path); }

    picon::test::ScratchFolder scratch_{"picon-demo-test"};
    // Must stay declared after scratch_: members are initialised in declaration order, and this
    // path is built from it.
    const fs::path folder_ = scratch_ / "demo";
    std::string lastLine_;
};

// The folder a channel's picon came from, or "" for none.
std::string PiconFolder(const picon::TChanel& channel) {
    if (!channel.HasPicon) return "";
    // Only the last folder name is kept: ".../demo/E2_Picon/a.png" gives "E2_Picon".
    return fs::path(channel.PiconFile).parent_path().filename().string();
}

TEST_F(DemoFolderTest, ParsesWithBothPrioritiesIntoTheSameCounts) {
    for (const char* priority : {"E2 <=> Spark", "E2_Picon"}) {
        SCOPED_TRACE(priority);
        const picon::ParseTables tables = Parse(priority);
        EXPECT_EQ(lastLine_, "Найдено пиконов: 34 из 36, каналов без пикона 2.");
        EXPECT_EQ(tables.NamePiconList.size(), 8u);
        EXPECT_TRUE(tables.Parsed);
        EXPECT_EQ(tables.TpList.size(), 10u);  // the unused satellite's transponders stay out
        EXPECT_EQ(tables.SatLongitudeList, (std::vector<int32_t>{192, 130, 360}));
        EXPECT_EQ(tables.E2PiconList.size(), 20u);
        EXPECT_EQ(tables.SparkPiconList.size(), 10u);
    }
}

// The picons found by name and the one picked by hand are extra: without SNP_Picon/ and the
// choices file the keys find what they always did.
TEST_F(DemoFolderTest, WithoutTheNameFolderAndChoicesOnlyTheKeyPiconsCount) {
    fs::remove_all(folder_ / "SNP_Picon");
    fs::remove(folder_ / "picon-choices.txt");
    const picon::ParseTables tables = Parse("E2 <=> Spark");
    // Seven channels lose their SNP_Picon/ picture and channel 35 its hand-picked one: 34 - 8 = 26
    // found, 2 + 8 = 10 without.
    EXPECT_EQ(lastLine_, "Найдено пиконов: 26 из 36, каналов без пикона 10.");
    EXPECT_FALSE(tables.NamePiconFolder);
}

TEST_F(DemoFolderTest, EveryChannelGetsThePiconOfItsKeys) {
    // Channel number (1-based) to the folder of its picon with the start-up priority, Spark
    // first; the E2-first priority differs for the two channels that have both.
    const std::map<int, std::string> sparkFirst = {
        {1, "E2_Picon"},
        {2, "E2_Picon"},
        {3, "SNP_Picon"},
        {4, "E2_Picon"},
        {5, "E2_Picon"},
        {6, "E2_Picon"},
        {7, "E2_Picon"},
        {8, "E2_Picon"},
        {9, "E2_Picon"},
        {10, "SNP_Picon"},
        {11, "Spark_Picon"},
        {12, "SNP_Picon"},
        {13, "Spark_Picon"},
        {14, "E2_Picon"},
        {15, "E2_Picon"},
        {16, ""},
        {17, "Spark_Picon"},
        {18, "Spark_Picon"},
        {19, "Spark_Picon"},
        {20, "Spark_Picon"},
        {21, ""},
        {22, "E2_Picon"},
        {23, "E2_Picon"},
        {24, "E2_Picon"},
        {25, "E2_Picon"},
        {26, "Spark_Picon"},
        {27, "E2_Picon"},
        {28, "SNP_Picon"},
        {29, "SNP_Picon"},
        {30, "Spark_Picon"},
        {31, "E2_Picon"},
        {32, "SNP_Picon"},
        {33, "SNP_Picon"},
        {34, "Spark_Picon"},
        {35, "E2_Picon"},  // picked by hand
        {36, "E2_Picon"},
    };
    // Both overrides below replace existing keys, so this map keeps 36 entries and the size check
    // holds for either priority.
    std::map<int, std::string> e2First = sparkFirst;
    e2First[13] = "E2_Picon";  // Dokumente
    e2First[34] = "E2_Picon";  // Путешествия

    for (const auto& [priority, expected] :
         {std::pair{"E2 <=> Spark", sparkFirst}, std::pair{"E2_Picon", e2First}}) {
        SCOPED_TRACE(priority);
        const picon::ParseTables tables = Parse(priority);
        // Stops the test on a wrong count, because the loop below indexes the list with number - 1
        // and would otherwise run past its end.
        ASSERT_EQ(tables.ChanelList.size(), expected.size());
        for (const auto& [number, folder] : expected) {
            const picon::TChanel& channel = tables.ChanelList[number - 1];
            EXPECT_EQ(PiconFolder(channel), folder) << number << " " << channel.Name;
        }
    }
}

// Report 5 of the demo folder shows every way a channel gets its picon, or none.
TEST_F(DemoFolderTest, ChannelsGetTheirPiconsByEveryRule) {
    const picon::ParseTables tables = Parse("E2 <=> Spark");
    std::set<std::tuple<picon::PiconRule, picon::NameStyle, bool>> names;
    std::set<picon::PiconRule> rules;
    for (const picon::TChanel& channel : tables.ChanelList) {
        rules.insert(channel.How.Rule);
        // Style and WithoutQuality are collected for name matches only; the set folds repeated
        // combinations into one.
        if (channel.How.Rule == picon::PiconRule::Name) {
            names.insert({channel.How.Rule, channel.How.Style, channel.How.WithoutQuality});
        }
    }
    using picon::PiconRule;
    // Exact equality works both ways: a rule that no channel uses any more fails the test, and so
    // does one missing from this list.
    EXPECT_EQ(rules, (std::set<PiconRule>{PiconRule::None, PiconRule::Pass1, PiconRule::Pass2,
                                          PiconRule::Pass3, PiconRule::Pass4, PiconRule::Pass5,
                                          PiconRule::Pass6, PiconRule::Name, PiconRule::Hand}));
    using picon::NameStyle;
    EXPECT_EQ(names, (std::set<std::tuple<PiconRule, NameStyle, bool>>{
                         {PiconRule::Name, NameStyle::Ascii, false},
                         {PiconRule::Name, NameStyle::Ascii, true},
                         {PiconRule::Name, NameStyle::Utf8, false}}));
    // The Hand rule above proves that a choice was applied; this adds that none was left out.
    EXPECT_TRUE(tables.SkippedChoices.empty());
}

// One channel without a picon is offered the one of SNP_Picon/ that only adds "HD" to its name.
TEST_F(DemoFolderTest, OneChannelIsOfferedASuggestion) {
    const picon::ParseTables tables = Parse("E2 <=> Spark");
    std::vector<std::string> offered;
    for (const picon::TChanel& channel : tables.ChanelList) {
        for (const picon::TNameSuggestion& s : channel.Suggestions) {
            offered.push_back(channel.Name + " " + fs::path(s.FileName).filename().string());
        }
    }
    EXPECT_EQ(offered, std::vector<std::string>{"Cinema Classico cinemaclassicohd.png"});
}

TEST_F(DemoFolderTest, SharedServicesCarryDuplicateNotes) {
    const picon::ParseTables tables = Parse("E2 <=> Spark");
    const std::string full = "Полный дубль самого себя, количество повторений канала 2";
    const std::map<int, std::string> notes = {
        {6, full},                                                      // Sport Extra +2, pass 3
        {8, "Для канала \"Морской\" каналы ДУБЛИ: Ocean View|"},        // pass 3
        {18, "Для канала \"Telegiornale\" каналы ДУБЛИ: Notizie 24|"},  // pass 6
        {23, full},                                                     // Pianeta Sport 2, pass 4
        {36, full},  // Новости 24 again, pass 4
    };
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) {
        const picon::TChanel& channel = tables.ChanelList[i];
        const auto note = notes.find(static_cast<int>(i + 1));
        EXPECT_EQ(channel.IsDuplicate, note != notes.end()) << i + 1 << " " << channel.Name;
        if (note != notes.end()) {
            EXPECT_EQ(DuplicateNoteText(channel.DuplicateNote), note->second);
        }
    }
}

// The walk through a hand decision on the two identical «Новости 24» entries, which share one
// file on the receiver: what the window shows after each step is what to_Korvex/ holds.
TEST_F(DemoFolderTest, HandDecisionsOnASharedFileReachTheReceiverAndCanBeUndone) {
    using picon::PiconRule;
    const fs::path file = folder_ / "to_Korvex" / "0_0_0_168_2DCF_0_7596.jpg";
    const size_t first = 24, second = 35;  // the two entries, in table order
    picon::ParseTables tables = Parse("E2 <=> Spark");
    ASSERT_EQ(tables.ChanelList[second].Name, "Новости 24");
    ASSERT_EQ(tables.ChanelList[first].Name, "Новости 24");
    auto exportNow = [&] { return picon::RunExportCommand(tables, {}).summary; };
    auto inDuplicates = [&](const picon::ParseTables& t) {
        const std::vector<std::string> lines = picon::ShowReport(t, 3);
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("Новости 24") != std::string::npos;
        });
    };
    EXPECT_EQ(exportNow(),
              "Конвертирование пиконов успешно завершено!\nЗаписано файлов: 29 из 29.");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(inDuplicates(tables), 1);

    // The picon taken from the second entry goes from both: they are one file.
    tables.CurChanel = static_cast<int32_t>(second);
    EXPECT_EQ(picon::RemovePiconByHand(tables), "");
    EXPECT_FALSE(tables.ChanelList[first].HasPicon);
    EXPECT_EQ(picon::HandChoiceStatus(tables, tables.CurChanel),
              "Найдено пиконов: 32 из 36, каналов без пикона 4. Номер канала 36. Общий файл: 2");
    EXPECT_EQ(picon::HandChoiceNote(tables, tables.CurChanel),
              "Файл на ресивере общий у 2 каналов: выбор применён ко всем.");
    EXPECT_EQ(inDuplicates(tables), 0) << "a hand decision is no duplicate";
    EXPECT_EQ(exportNow(),
              "Конвертирование пиконов успешно завершено!\nЗаписано файлов: 28 из 28.\n"
              "Удалены файлы прошлых экспортов, для которых больше нет пикона: 1.\n"
              "0_0_0_168_2DCF_0_7596.jpg");
    EXPECT_FALSE(fs::exists(file));

    // The next parse reads the decision back for both entries; a pick brings the file back.
    tables = Parse("E2 <=> Spark");
    EXPECT_EQ(lastLine_, "Найдено пиконов: 32 из 36, каналов без пикона 4.");
    tables.CurChanel = static_cast<int32_t>(first);
    const std::string picon =
        (folder_ / "E2_Picon" / "1_0_1_7596_835_70_1680000_0_0_0.png").string();
    EXPECT_EQ(picon::PickPiconByHand(tables, picon), "");
    EXPECT_EQ(tables.ChanelList[second].How.Rule, PiconRule::Hand);
    EXPECT_EQ(picon::ShowReport(tables, 5)[second + 1],
              "Медиасеть Новости 24: вручную — "
              "1_0_1_7596_835_70_1680000_0_0_0.png");
    EXPECT_EQ(exportNow(),
              "Конвертирование пиконов успешно завершено!\nЗаписано файлов: 29 из 29.\n"
              "Каналов с общим файлом на ресивере: 10, файлов у них: 5.");
    EXPECT_TRUE(fs::exists(file));

    // «Вернуть автоматический выбор»: the rules' picons and notes, no line left in the file.
    tables.CurChanel = static_cast<int32_t>(second);
    EXPECT_EQ(picon::ReturnAutomaticPicon(tables), "");
    EXPECT_EQ(tables.ChanelList[first].How.Rule, PiconRule::Pass2);
    EXPECT_EQ(tables.ChanelList[second].How.Rule, PiconRule::Pass4);
    EXPECT_EQ(inDuplicates(tables), 1);
    EXPECT_EQ(ReadAll(folder_ / "picon-choices.txt").find("Новости 24"), std::string::npos);
    EXPECT_EQ(exportNow(),
              "Конвертирование пиконов успешно завершено!\nЗаписано файлов: 29 из 29.");
    EXPECT_TRUE(fs::exists(file));
    tables = Parse("E2 <=> Spark");
    EXPECT_EQ(lastLine_, "Найдено пиконов: 34 из 36, каналов без пикона 2.");
}

// PNG colour type from the IHDR chunk, and whether a tRNS chunk precedes the image data.
std::pair<int, bool> PngKind(const std::string& bytes) {
    // Byte 25 follows the 8-byte signature, the chunk's length and type (4 + 4), width and height
    // (4 + 4) and the bit depth (1). at() throws if the file is shorter.
    const int colourType = static_cast<unsigned char>(bytes.at(25));
    const size_t data = bytes.find("IDAT");
    const size_t transparency = bytes.find("tRNS");
    // The position matters because compressed image data could contain the letters "tRNS" by
    // chance; a match after the first "IDAT" does not count.
    return {colourType, transparency != std::string::npos && transparency < data};
}

TEST_F(DemoFolderTest, PiconsAreRealPicturesOfSeveralKinds) {
    std::set<std::pair<int, bool>> pngKinds;
    int jpegs = 0;
    for (const char* sub : {"E2_Picon", "Spark_Picon"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_ / sub)) {
            const std::string bytes = ReadAll(entry.path());
            const std::string extension = entry.path().extension().string();
            // Also guarantees that PngKind can read byte 25.
            ASSERT_GT(bytes.size(), 100u) << entry.path();
            if (extension == ".png") {
                ASSERT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << entry.path();
                pngKinds.insert(PngKind(bytes));
            } else {
                ASSERT_EQ(extension, ".jpg");
                ASSERT_EQ(bytes.compare(0, 3, "\xff\xd8\xff"), 0) << entry.path();
                ++jpegs;
            }
        }
    }
    EXPECT_GT(jpegs, 0);
    // These four checks ask only that each kind occurs; further kinds would not fail the test.
    EXPECT_TRUE(pngKinds.count({6, false}));  // RGBA
    EXPECT_TRUE(pngKinds.count({3, true}));   // palette with transparency
    EXPECT_TRUE(pngKinds.count({3, false}));  // opaque palette
    EXPECT_TRUE(pngKinds.count({0, false}));  // grey
}

TEST_F(DemoFolderTest, RerunWritesTheSameFilesAndRefusesForeignFolders) {
    std::map<std::string, std::string> first;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_)) {
        if (entry.is_regular_file()) first[entry.path().string()] = ReadAll(entry.path());
    }
    // The temporary stream closes at the end of this statement, so the stray file is on disk
    // before the rerun, which has to remove it for the maps to match.
    std::ofstream(folder_ / "E2_Picon" / "left over.png") << "x";
    demo::WriteDemoFolder(folder_);
    std::map<std::string, std::string> second;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_)) {
        if (entry.is_regular_file()) second[entry.path().string()] = ReadAll(entry.path());
    }
    // Paths are the keys and contents the values, so an added, missing or altered file shows up.
    // Comparing inside EXPECT_TRUE keeps raw picture bytes out of a failure message.
    EXPECT_TRUE(first == second);

    // Lies inside a marked demo folder but has no marker of its own, so the parent's marker must
    // not make it replaceable.
    const fs::path foreign = folder_ / "to_Korvex" / "someone's folder";
    fs::create_directories(foreign);
    // Gives the folder content, since an empty one would be accepted.
    std::ofstream(foreign / "notes.txt") << "keep me";
    EXPECT_THROW(demo::WriteDemoFolder(foreign), std::runtime_error);
    EXPECT_EQ(ReadAll(foreign / "notes.txt"), "keep me");
    // The refusal has to come before anything is written.
    EXPECT_FALSE(fs::exists(foreign / "from_Korvex"));
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede the QGuiApplication, which picks its platform plugin while being constructed;
    // the tests then run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives until main returns, so the fonts are available to every SetUp().
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
