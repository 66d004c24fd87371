#include "export/export_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "commands/export_command.h"
#include "export/spark_export.h"
#include "picons/picon_names.h"
#include "picons/receiver_files.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tables.h"
#include "tests/support/test_pictures.h"

namespace picon {
namespace {

namespace fs = std::filesystem;

// A working folder of a few channels on one transponder, exported with the record kept in a
// scratch state folder, as the program's own state folder would keep it.
class ExportFolder : public ::testing::Test {
protected:
    ExportFolder() {
        tables.BaseDir = test::FolderText(dir / "work");
        tables.TpList.push_back(test::Transponder(7, 360, 11727, 'L'));
    }

    size_t AddChannel(int32_t sid, const std::string& picon, PiconRule rule = PiconRule::Pass1) {
        const fs::path path = dir / "work" / "E2_Picon" / picon;
        if (!fs::exists(path)) test::WriteBytes(path, test::EncodeTestJpeg(40 + sid, 30));
        TChanel channel =
            test::ChannelOn(tables.TpList[0], sid, PathText(path), "Канал " + std::to_string(sid));
        channel.How = {rule};
        tables.ChanelList.push_back(channel);
        return tables.ChanelList.size() - 1;
    }

    std::string FileOf(size_t channel) const {
        return BuildSparkPiconName(tables.ChanelList[channel], tables.TpList[0]);
    }

    fs::path Output() const { return dir / "work" / "to_Korvex"; }

    std::set<std::string> OutputNames() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Output()))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::set<std::string> AllFiles(const fs::path& folder) const {
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            files.insert(fs::relative(entry.path(), folder).generic_string());
        return files;
    }

    ExportResult Export(const ExportProgressFn& progress = {}) {
        return RunSparkExport(tables, options, progress, (dir / "state").string());
    }

    test::ScratchFolder dir;
    ParseTables tables;
    ExportOptions options;
};

TEST_F(ExportFolder, FileOfAChannelThatLostItsPiconIsRemovedAndNamed) {
    const size_t kept = AddChannel(1, "a.jpg");
    const size_t lost = AddChannel(2, "b.jpg");
    ASSERT_TRUE(ExportSucceeded(Export()));
    ASSERT_EQ(OutputNames(), (std::set<std::string>{FileOf(kept), FileOf(lost)}));

    tables.ChanelList[lost].HasPicon = false;
    const ExportResult result = Export();
    EXPECT_TRUE(ExportSucceeded(result));
    EXPECT_EQ(OutputNames(), std::set<std::string>{FileOf(kept)});
    EXPECT_EQ(ExportSummary(result),
              "Конвертирование пиконов успешно завершено!\nЗаписано файлов: 1 из 1.\n"
              "Удалены файлы прошлых экспортов, для которых больше нет пикона: 1.\n" +
                  FileOf(lost));

    // When no channel keeps a picon, the folder is emptied of the program's files all the same.
    tables.ChanelList[kept].HasPicon = false;
    EXPECT_EQ(Export().removed, std::vector<std::string>{FileOf(kept)});
    EXPECT_TRUE(OutputNames().empty());
    // And a further export has nothing to say.
    EXPECT_EQ(ExportSummary(Export()),
              "Конвертирование пиконов успешно завершено!\nЗаписано файлов: 0 из 0.");
}

TEST_F(ExportFolder, FilesTheProgramDidNotWriteStayAndAreNamed) {
    const size_t first = AddChannel(1, "a.jpg");
    const size_t second = AddChannel(2, "b.jpg");
    ASSERT_TRUE(ExportSucceeded(Export()));
    // The user's own picture, one of the program's files replaced by hand, and a subfolder.
    test::WriteFile(Output() / "my logo.jpg", "mine");
    test::WriteFile(Output() / FileOf(second), "replaced by the user");
    fs::create_directories(Output() / "extra");

    tables.ChanelList[second].HasPicon = false;
    const ExportResult result = Export();
    EXPECT_TRUE(result.removed.empty());
    EXPECT_EQ(result.foreign, (std::vector<std::string>{FileOf(second), "extra", "my logo.jpg"}));
    EXPECT_EQ(test::ReadFile(Output() / FileOf(second)), "replaced by the user");
    EXPECT_TRUE(fs::exists(Output() / "my logo.jpg"));
    EXPECT_TRUE(fs::exists(Output() / FileOf(first)));
    EXPECT_NE(ExportSummary(result).find("\nОставлены файлы, записанные не этой программой: 3.\n" +
                                         FileOf(second) + "\nextra\nmy logo.jpg"),
              std::string::npos)
        << ExportSummary(result);
}

TEST_F(ExportFolder, RecordStaysOutsideTheWorkingFolder) {
    AddChannel(1, "a.jpg");
    const std::set<std::string> before = AllFiles(dir / "work");
    ASSERT_TRUE(ExportSucceeded(Export()));
    std::set<std::string> after = AllFiles(dir / "work");
    after.erase("to_Korvex");
    after.erase("to_Korvex/" + FileOf(0));
    EXPECT_EQ(after, before) << "only the pictures are new";
    EXPECT_EQ(AllFiles(dir / "state").size(), 1u);

    // Without its record, a folder's files are all the user's: nothing is removed.
    fs::remove_all(dir / "state");
    tables.ChanelList[0].HasPicon = false;
    const ExportResult result = Export();
    EXPECT_TRUE(result.removed.empty());
    EXPECT_EQ(result.foreign, std::vector<std::string>{FileOf(0)});
}

TEST_F(ExportFolder, LeftoverTemporaryFilesOfAKilledExportAreRemoved) {
    AddChannel(1, "a.jpg");
    fs::create_directories(Output());
    const std::string leftover = "." + FileOf(0) + ".1234567.tmp";
    test::WriteFile(Output() / leftover, "half a picture");
    test::WriteFile(Output() / ".notes.tmp", "not a picture's temporary file");
    const ExportResult result = Export();
    EXPECT_FALSE(fs::exists(Output() / leftover));
    EXPECT_EQ(result.foreign, std::vector<std::string>{".notes.tmp"});

    EXPECT_TRUE(IsLeftoverTemporary(".0_0_0_168_2DCF_0_7596.jpg.17.tmp"));
    for (const char* name : {".tmp", "..1.tmp", ".a.tmp", ".a..tmp", "a.jpg.1.tmp", ".a.1x.tmp"}) {
        EXPECT_FALSE(IsLeftoverTemporary(name)) << name;
    }
}

TEST_F(ExportFolder, FailedOrCancelledExportRemovesNothingItStillWants) {
    const size_t damaged = AddChannel(1, "a.jpg");
    const size_t lost = AddChannel(2, "b.jpg");
    for (int32_t sid : {3, 4, 5}) AddChannel(sid, std::to_string(sid) + ".jpg");
    ASSERT_TRUE(ExportSucceeded(Export()));

    // A picon damaged since keeps its earlier file, which stays the program's.
    test::WriteFile(tables.ChanelList[damaged].PiconFile, "not a picture");
    ExportResult result = Export();
    EXPECT_EQ(result.failures.size(), 1u);
    EXPECT_TRUE(fs::exists(Output() / FileOf(damaged)));
    EXPECT_TRUE(result.foreign.empty());

    // A cancelled export leaves every file, and the next complete one still knows them.
    tables.ChanelList[lost].HasPicon = false;
    tables.ChanelList[damaged].HasPicon = false;
    result = Export([](int, int) { return false; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(OutputNames().size(), 5u);
    result = Export();
    EXPECT_EQ(result.removed, (std::vector<std::string>{FileOf(damaged), FileOf(lost)}));
}

TEST_F(ExportFolder, SharedFileShowsTheLatestRulesPiconOrTheHandPickOfAll) {
    // Three channels of one Spark name that the rules gave different picons: the latest
    // channel's is written and the others are named.
    AddChannel(5, "rule-a.jpg");
    const size_t middle = AddChannel(5, "rule-m.jpg");
    AddChannel(5, "rule-b.jpg");
    options.look.resize = false;
    auto picon = [&](const char* name) { return PathText(dir / "work" / "E2_Picon" / name); };
    EXPECT_EQ(ExportSummary(Export()),
              "Конвертирование пиконов успешно завершено!\nЗаписано файлов: 1 из 1.\n"
              "Каналов с общим файлом на ресивере: 3, файлов у них: 1.\n"
              "Каналы с общим файлом получили разные пиконы: 1.\n" +
                  FileOf(middle) + ": записан " + picon("rule-b.jpg") +
                  "; не записаны: " + picon("rule-a.jpg") + "; " + picon("rule-m.jpg"));

    // A pick for one of them is a pick for the file: all three show it, nothing disagrees.
    test::WriteBytes(dir / "work" / "hand.jpg", test::EncodeTestJpeg(33, 21));
    DecideReceiverFile(tables, middle,
                       {FileDecision::Kind::Pick, PathText(dir / "work" / "hand.jpg")});
    const ExportResult result = Export();
    EXPECT_TRUE(ExportSucceeded(result));
    EXPECT_EQ(test::ReadBytes(Output() / FileOf(middle)),
              test::ReadBytes(dir / "work" / "hand.jpg"));
    EXPECT_EQ(ExportSummary(result),
              "Конвертирование пиконов успешно завершено!\nЗаписано файлов: 1 из 1.\n"
              "Каналов с общим файлом на ресивере: 3, файлов у них: 1.");

    // Channels sharing one picon by the rules, as most shared files do, need no word.
    tables.ChanelList.clear();
    AddChannel(6, "same.jpg");
    AddChannel(6, "same.jpg", PiconRule::Pass3);
    EXPECT_EQ(ExportSummary(Export()).find("общим"), std::string::npos);
}

TEST_F(ExportFolder, ChannelWithoutTransponderIsNamed) {
    AddChannel(1, "a.jpg");
    AddChannel(2, "b.jpg");
    tables.ChanelList[1].TpKey = 99;  // found by its name, but sat.xml lacks its transponder
    const ExportResult result = Export();
    EXPECT_EQ(ExportSummary(result),
              "Конвертирование пиконов успешно завершено!\nЗаписано файлов: 1 из 1.\n"
              "Не экспортированы каналы, транспондера которых нет в \"sat.xml\": 1.\nКанал 2");
}

TEST(ExportRecordFile, KeepsItsFolderAndSkipsDamagedLines) {
    test::ScratchFolder dir;
    const fs::path folder = dir / "to_Korvex";
    const std::string path = ExportRecordPath((dir / "state").string(), folder);
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path, ExportRecordPath((dir / "state").string(), dir / "other"));
    const ExportRecord record{{"a.jpg", {3, 0xABCDEFull}}, {"b c.jpg", {0, 0}}};
    ASSERT_FALSE(WriteExportRecord(path, folder, record));
    EXPECT_EQ(ReadExportRecord(path, folder), record);
    EXPECT_TRUE(ReadExportRecord(path, dir / "other").empty()) << "another folder's record";

    std::string text = test::ReadFile(path);
    text += "12\tnot hex\tx.jpg\n7\t1\t\nbroken\n";
    test::WriteFile(path, text);
    EXPECT_EQ(ReadExportRecord(path, folder), record);
    EXPECT_TRUE(ExportRecordPath("", folder).empty());
}

}  // namespace
}  // namespace picon
