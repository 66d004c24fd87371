#include "export/export_record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/leaf_name.h"
#include "commands/export_command.h"
#include "export/spark_export.h"
#include "fileio/path_text.h"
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
    for (const char* name : {".tmp", "..1.tmp", ".a.tmp", ".a..tmp", "a.jpg.1.tmp", ".a.1x.tmp",
                             ".a.1.tmp", ".0_0_0_168_2dcf_0_7596.jpg.17.tmp", ".~xyz.tmp"}) {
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
    const ExportRecord record{{"a.jpg", {3, 0xABCDEFull, "E2_Picon"}}, {"b c.jpg", {0, 0, ""}}};
    ASSERT_FALSE(WriteExportRecord(path, folder, record));
    RecordReading reading = ReadExportRecord(path, folder);
    EXPECT_EQ(reading.record, record);
    EXPECT_TRUE(reading.current);
    EXPECT_TRUE(ReadExportRecord(path, dir / "other").record.empty()) << "another folder's record";

    std::string text = test::ReadFile(path);
    text += "12\tnot hex\t\tx.jpg\n7\t1\t\t\nbroken\n";
    test::WriteFile(path, text);
    EXPECT_EQ(ReadExportRecord(path, folder).record, record);
    EXPECT_TRUE(ExportRecordPath("", folder).empty());
}

// The record's first form (FNV-1a hashes, no picon folders) is read: a file still as written
// stays the program's, a file changed since is the user's.
TEST(ExportRecordFile, FirstFormIsStillRead) {
    test::ScratchFolder dir;
    const fs::path folder = dir / "to_Korvex";
    test::WriteFile(folder / "kept.jpg", "picture");
    test::WriteFile(folder / "changed.jpg", "edited by the user");
    auto fnv = [](std::string_view bytes) {
        uint64_t hash = 14695981039346656037ull;
        for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        return std::string(text);
    };
    const std::string path = ExportRecordPath((dir / "state").string(), folder);
    test::WriteFile(path,
                    "# picon-converter: the files the last export wrote into the folder on the "
                    "next line\n" +
                        PathText(fs::weakly_canonical(folder)) + "\n7\t" + fnv("picture") +
                        "\tkept.jpg\n18\t" + fnv("something else....") + "\tchanged.jpg\n");
    const RecordReading reading = ReadExportRecord(path, folder);
    EXPECT_FALSE(reading.current) << "written afresh by the next export";
    const std::string picture = "picture";
    EXPECT_EQ(reading.record,
              (ExportRecord{{"kept.jpg", RecordOf({reinterpret_cast<const uint8_t*>(picture.data()),
                                                   picture.size()})}}));
}

// What a killed export added: the latest line of a name decides, unless the file matches only
// an earlier one (the line was added, the file never renamed).
TEST(ExportRecordFile, JournalLinesOfAKilledExportAreRead) {
    test::ScratchFolder dir;
    const fs::path folder = dir / "to_Korvex";
    auto bytes = [](std::string_view text) {
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    };
    test::WriteFile(folder / "renamed.jpg", "new");
    test::WriteFile(folder / "not renamed.jpg", "old");
    const std::string path = ExportRecordPath((dir / "state").string(), folder);
    const ExportRecord start{{"renamed.jpg", RecordOf(bytes("older"))},
                             {"not renamed.jpg", RecordOf(bytes("old"))}};
    {
        RecordJournal journal(path, folder, ReadExportRecord(path, folder), start);
        journal.Add("renamed.jpg", RecordOf(bytes("new"), "E2_Picon"));
        journal.Add("not renamed.jpg", RecordOf(bytes("never there")));
        journal.Add("added.jpg", RecordOf(bytes("new"), "Spark_Picon"));
        // No Finish: the process was killed here.
    }
    const RecordReading reading = ReadExportRecord(path, folder);
    EXPECT_FALSE(reading.current) << "written afresh before the next export adds to it";
    EXPECT_EQ(reading.record, (ExportRecord{{"renamed.jpg", RecordOf(bytes("new"), "E2_Picon")},
                                            {"not renamed.jpg", RecordOf(bytes("old"))},
                                            {"added.jpg", RecordOf(bytes("new"), "Spark_Picon")}}));
}

// A record that is no regular file of a sane size is not read (a pipe would never end, a link
// to /dev/zero never either), and the export says so and goes on as without one.
TEST_F(ExportFolder, RecordThatCannotBeReadIsNamedAndReplaced) {
    const size_t channel = AddChannel(1, "a.jpg");
    const std::string path = ExportRecordPath((dir / "state").string(), Output());
    fs::create_directories(dir / "state");
    std::vector<std::function<void()>> plant = {
        [&] {
            test::WriteFile(path, "");
            fs::resize_file(path, kLargestRecord + 1);
        },
    };
#ifndef _WIN32
    // A pipe and a link to an endless device are what a POSIX desktop can meet at that path.
    plant.push_back([&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); });
    plant.push_back([&] { fs::create_symlink("/dev/zero", path); });
#endif
    for (size_t p = 0; p < plant.size(); ++p) {
        fs::remove(path);
        plant[p]();
        const ExportResult result = Export();
        EXPECT_EQ(result.written, 1) << p;
        EXPECT_NE(ExportSummary(result).find("\nНе удалось прочитать список записанных файлов, "
                                             "файлы прошлых экспортов не удалены: " +
                                             path + ": "),
                  std::string::npos)
            << ExportSummary(result);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << p;
        EXPECT_EQ(ReadExportRecord(path, Output()).record.count(FileOf(channel)), 1u) << p;
    }
}

TEST_F(ExportFolder, OnlyTheExportsOwnTemporaryNamesGoEvenWithNothingToWrite) {
    const size_t channel = AddChannel(1, "a.jpg");
    ASSERT_TRUE(ExportSucceeded(Export()));
    tables.ChanelList[channel].HasPicon = false;  // nothing to write this time
    const std::vector<std::pair<std::string, bool>> names = {
        {"." + FileOf(channel) + ".1234567.tmp", true},
        {".~1a2b3c4d.tmp", true},  // the short form, near the limit of a path
        {".notes.1.tmp", false},
        {".notes.tmp", false},
        {"." + FileOf(channel) + ".tmp", false},
    };
    for (const auto& [name, ours] : names) test::WriteFile(Output() / name, "half a picture");
    const ExportResult result = Export();
    for (const auto& [name, ours] : names) EXPECT_EQ(fs::exists(Output() / name), !ours) << name;
    EXPECT_EQ(result.removed, std::vector<std::string>{FileOf(channel)});
}

// An output folder that is, through a link, a picon folder, the receiver's exports or the
// working folder itself takes nothing and loses nothing.
TEST_F(ExportFolder, OutputFolderLinkedIntoTheUsersFoldersIsRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "links need an administrator on Windows";
#endif
    const size_t channel = AddChannel(1, "a.jpg");
    fs::create_directories(dir / "work" / "Spark_Picon" / "sub");
    fs::create_directories(dir / "work" / "from_Korvex");
    test::WriteFile(dir / "work" / "Spark_Picon" / FileOf(channel), "the user's Spark picon");
    for (const fs::path& target :
         {dir / "work" / "Spark_Picon", dir / "work" / "Spark_Picon" / "sub",
          dir / "work" / "E2_Picon", dir / "work" / "from_Korvex", dir / "work"}) {
        fs::remove(Output());
        fs::create_directory_symlink(target, Output());
        const std::set<std::string> before = AllFiles(dir / "work" / "Spark_Picon");
        const ExportResult result = Export();
        EXPECT_FALSE(ExportSucceeded(result));
        EXPECT_EQ(result.written, 0);
        EXPECT_EQ(AllFiles(dir / "work" / "Spark_Picon"), before);
        EXPECT_EQ(test::ReadFile(dir / "work" / "Spark_Picon" / FileOf(channel)),
                  "the user's Spark picon");
        const std::string summary = ExportSummary(result);
        EXPECT_EQ(summary.rfind("Папка \"" + PathText(Output()) + "\" — это ", 0), 0u) << summary;
        EXPECT_TRUE(summary.ends_with("\nПиконы не записаны.")) << summary;
    }
    EXPECT_FALSE(fs::exists(dir / "state"));
}

TEST_F(ExportFolder, FilesTheExportMustNotLoseStay) {
    const size_t unsupported = AddChannel(1, "a.jpg");
    const size_t lost = AddChannel(2, "b.jpg");
    const size_t user = AddChannel(3, "c.jpg");
    ASSERT_TRUE(ExportSucceeded(Export()));

    // A picon now in a format the export skips keeps its earlier file, as a failed one does.
    const fs::path gif = dir / "work" / "E2_Picon" / "a.gif";
    test::WriteFile(gif, "GIF89a");
    tables.ChanelList[unsupported].PiconFile = PathText(gif);
    // A file of to_Korvex/ that a hand pick took as its picon stays.
    const std::string used = FileOf(lost);
    TChanel& hand = tables.ChanelList[lost];
    hand.PiconFile = PathText(Output() / used);
    hand.How = {PiconRule::Hand};
    hand.Sid = 20;  // another receiver file
    // A user's own file under a produced name is replaced, and named.
    test::WriteFile(Output() / FileOf(user), "the user's picture");
    const ExportResult result = Export();
    EXPECT_TRUE(fs::exists(Output() / FileOf(unsupported)));
    EXPECT_TRUE(fs::exists(Output() / used));
    EXPECT_TRUE(result.removed.empty());
    EXPECT_EQ(result.replacedForeign, std::vector<std::string>{FileOf(user)});
    EXPECT_NE(ExportSummary(result).find("\nЗаменены файлы, записанные не этой программой: 1.\n" +
                                         FileOf(user)),
              std::string::npos)
        << ExportSummary(result);
    // Replaced once, the file is the program's: the next export says nothing of it.
    EXPECT_TRUE(Export().replacedForeign.empty());
}

// An unplugged stick under E2_Picon/ is not an emptied folder: its files stay, and are said to.
TEST_F(ExportFolder, FilesFromAMissingPiconFolderStay) {
    const size_t e2 = AddChannel(1, "a.jpg");
    ASSERT_TRUE(ExportSucceeded(Export()));
    fs::rename(dir / "work" / "E2_Picon", dir / "work" / "unplugged");
    tables.ChanelList[e2].HasPicon = false;
    ExportResult result = Export();
    EXPECT_TRUE(fs::exists(Output() / FileOf(e2)));
    EXPECT_TRUE(result.removed.empty());
    EXPECT_NE(ExportSummary(result).find(
                  "\nПапка \"E2_Picon\" не найдена: файлы прошлых экспортов из неё оставлены"),
              std::string::npos)
        << ExportSummary(result);
    // Back again, and the picon really gone: now the file goes.
    fs::rename(dir / "work" / "unplugged", dir / "work" / "E2_Picon");
    result = Export();
    EXPECT_EQ(result.removed, std::vector<std::string>{FileOf(e2)});
    EXPECT_TRUE(result.missingFolders.empty());
}

// A moved working folder finds its record by its files; the old one goes with the old path.
TEST_F(ExportFolder, RecordFollowsAMovedWorkingFolder) {
    AddChannel(1, "a.jpg");
    const size_t lost = AddChannel(2, "b.jpg");
    ASSERT_TRUE(ExportSucceeded(Export()));
    fs::rename(dir / "work", dir / "moved");
    tables.BaseDir = test::FolderText(dir / "moved");
    for (TChanel& channel : tables.ChanelList) {
        channel.PiconFile = PathText(dir / "moved" / "E2_Picon" / LeafName(channel.PiconFile));
    }
    tables.ChanelList[lost].HasPicon = false;
    const ExportResult result = Export();
    EXPECT_EQ(result.removed, std::vector<std::string>{FileOf(lost)});
    EXPECT_TRUE(result.foreign.empty());
    EXPECT_EQ(AllFiles(dir / "state").size(), 1u) << "re-keyed, not copied";
}

TEST_F(ExportFolder, PiconLargerThanAnyPictureIsRefusedUnread) {
    const size_t huge = AddChannel(1, "huge.jpg");
    AddChannel(2, "b.jpg");
    fs::resize_file(tables.ChanelList[huge].PiconFile, kLargestPiconFile + (uint64_t{6} << 20));
    const ExportResult result = Export();
    EXPECT_EQ(result.written, 1);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].path, tables.ChanelList[huge].PiconFile);
    EXPECT_EQ(result.failures[0].reason,
              "файл слишком велик для пикона: 70 МБ, допустимо не больше 64 МБ");
}

}  // namespace
}  // namespace picon
