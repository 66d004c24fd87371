/*
 * Checks how picon file names in a folder become records in the parse tables. A fixture case
 * writes one-byte files into a scratch folder, puts the positions in use into SatLongitudeList,
 * runs ScanPiconFolder on one folder or ScanPicons on BaseDir, and compares the tables. The list
 * has to be filled before the scan, because it decides which E2 and Spark names are kept; pictures
 * in SNP_Picon are kept without it. File names are compared as whole lists in table order, so a
 * case fails on a wrong order as well as on a wrong selection. Two plain tests cover the longitude
 * lookup and the stem rule without a folder.
 */
#include "picons/picon_scan.h"

#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/stat.h>  // mkfifo
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileio/path_text.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"

namespace picon {
namespace {

namespace fs = std::filesystem;

// A fresh working folder per test, removed afterwards.
class PiconScan : public testing::Test {
protected:
    fs::path Folder(const std::string& name) {
        fs::create_directories(root_ / name);
        return root_ / name;
    }
    // One byte is no picture, yet such files are expected in the tables: the scan goes by the name
    // and the kind of directory entry, not by the content.
    static void Touch(const fs::path& file) { test::WriteFile(file, "x"); }

    // Goes through PathFromText and back through PathText, so that the separator and the encoding
    // come out as in the core's own strings and can be compared with FileName byte for byte.
    std::string Path(const std::string& folder, const std::string& name) const {
        return PathText(root_ / folder / PathFromText(name));
    }

    // Must stay declared before root_, which is initialized from it; members are initialized in
    // the order of their declaration. Its path is already free of symbolic links, so texts built
    // on root_ match the resolved folder that FileName holds.
    test::ScratchFolder scratch_{"picon-scan"};
    const fs::path root_ = scratch_.path();
    ParseTables tables_;
};

// Keeps the table's order and its duplicates, so comparing the result checks both.
std::vector<std::string> FileNames(const TArrE2Picon& table) {
    std::vector<std::string> names;
    for (const Te2Picon& p : table) names.push_back(p.FileName);
    return names;
}

std::vector<std::string> FileNames(const TArrSparkPicon& table) {
    std::vector<std::string> names;
    for (const TSparkPicon& p : table) names.push_back(p.FileName);
    return names;
}

TEST_F(PiconScan, KeepsOnlyListedFilesOfUsedPositionsInByteOrder) {
    const fs::path e2 = Folder("E2_Picon");
    for (const char* name : {
             "1_0_1_1B1C_3EF_1_C02F29_0_0_0.png",
             "1_0_1_1B1C_3EF_1_C02F29_0_0_0.jpg",  // same keys: a second record
             "1_0_1_1B1C_3EF_1_C02F29_0_0_0.txt",  // any extension is a picon
             "1_0_1_1b1d_3ef_1_c02f29_0_0_0.png",  // lower case, case kept in FileName
             "1_0_1_1B1E_3EF_1_A02F29_0_0_0.png",  // position A0 is not in use
             "1_0_1_1B1F_3EF_1_820000_0_0_0.png",
             "picon.png",                           // position 0, not in use
             ".1_0_1_1B20_3EF_1_C02F29_0_0_0.png",  // hidden
         }) {
        Touch(e2 / name);
    }
    // The folder's own name has a listed position, and so does the file inside it. Taking folders
    // for picons would add 1B21, and descending into them would add 1B22.
    fs::create_directory(e2 / "1_0_1_1B21_3EF_1_C02F29_0_0_0.png");  // subfolders are not picons
    Touch(e2 / "1_0_1_1B21_3EF_1_C02F29_0_0_0.png" / "1_0_1_1B22_3EF_1_C02F29_0_0_0.png");
    // 192 is listed twice on purpose: a position shared by two satellites must not bring its
    // picons in twice.
    tables_.SatLongitudeList = {130, 192, 192};

    ScanPiconFolder(tables_, e2, PiconKind::E2);

    // Byte order puts "jpg" before "png" before "txt", and "1B1F" before "1b1d", because "B"
    // (0x42) is less than "b" (0x62).
    EXPECT_EQ(FileNames(tables_.E2PiconList),
              (std::vector<std::string>{
                  Path("E2_Picon", "1_0_1_1B1C_3EF_1_C02F29_0_0_0.jpg"),
                  Path("E2_Picon", "1_0_1_1B1C_3EF_1_C02F29_0_0_0.png"),
                  Path("E2_Picon", "1_0_1_1B1C_3EF_1_C02F29_0_0_0.txt"),
                  Path("E2_Picon", "1_0_1_1B1F_3EF_1_820000_0_0_0.png"),
                  Path("E2_Picon", "1_0_1_1b1d_3ef_1_c02f29_0_0_0.png"),
              }));
    // Ends the test when the size is wrong, since the lines below index up to element 4.
    ASSERT_EQ(tables_.E2PiconList.size(), 5u);
    const Te2Picon& first = tables_.E2PiconList[0];
    // The fields are hexadecimal: 1B1C is 6940 and 3EF is 1007. C02F29 splits into C0, position
    // 192, and 2F29, frequency 12073.
    EXPECT_EQ(first.Sid, 6940);
    EXPECT_EQ(first.Tsid, 1007);
    EXPECT_EQ(first.Onid, 1);
    EXPECT_EQ(first.Position, 192);
    EXPECT_EQ(first.Frequency, 12073);
    EXPECT_FALSE(first.Used);
    // 820000 splits the same way: 82 is position 130.
    EXPECT_EQ(tables_.E2PiconList[3].Position, 130);
    // Lower-case digits read as the same number, although FileName keeps them as written.
    EXPECT_EQ(tables_.E2PiconList[4].Sid, 0x1B1D);
    EXPECT_TRUE(tables_.SparkPiconList.empty());
}

TEST_F(PiconScan, ReadsSparkNamesIntoTheSparkTable) {
    const fs::path spark = Folder("Spark_Picon");
    Touch(spark / "0_0_0_C0_2F29_1_1B1C.jpg");
    Touch(spark / "0_0_0_C0_2F29_0_1B1D.png");
    Touch(spark / "0_0_0_82_2AF8_1_1B1E.jpg");  // position 130 is not in use
    // Ends right after the frequency field. The position still reads as 192, so the record stays,
    // but with frequency 0 and polarization 2 instead of values from the name.
    Touch(spark / "0_0_0_C0_2F29.jpg");
    tables_.SatLongitudeList = {192};

    ScanPiconFolder(tables_, spark, PiconKind::Spark);

    ASSERT_EQ(tables_.SparkPiconList.size(), 3u);
    // The short name comes first because "." (0x2E) sorts before "_" (0x5F); the other two differ
    // first in the polarization field, 0 before 1.
    const TSparkPicon& a = tables_.SparkPiconList[0];
    EXPECT_EQ(a.FileName, Path("Spark_Picon", "0_0_0_C0_2F29.jpg"));
    EXPECT_EQ(a.Frequency, 0);
    EXPECT_EQ(a.Polarization, 2);
    const TSparkPicon& b = tables_.SparkPiconList[1];
    EXPECT_EQ(b.FileName, Path("Spark_Picon", "0_0_0_C0_2F29_0_1B1D.png"));
    EXPECT_EQ(b.Polarization, 0);
    EXPECT_EQ(b.Sid, 0x1B1D);
    const TSparkPicon& c = tables_.SparkPiconList[2];
    EXPECT_EQ(c.Position, 192);
    EXPECT_EQ(c.Frequency, 12073);
    EXPECT_EQ(c.Polarization, 1);
    EXPECT_EQ(c.Sid, 6940);
    EXPECT_FALSE(c.Used);
    EXPECT_TRUE(tables_.E2PiconList.empty());
}

TEST_F(PiconScan, PositionListRulesWhatStays) {
    const fs::path e2 = Folder("E2_Picon");
    Touch(e2 / "1_0_1_1B1C_3EF_1_C02F29_0_0_0.png");
    Touch(e2 / "1_0_1_1B1C_3EF_1_C02F29.png");  // yields no position
    Touch(e2 / "logo.png");

    ScanPiconFolder(tables_, e2, PiconKind::E2);
    EXPECT_TRUE(tables_.E2PiconList.empty()) << "no satellite in use keeps no picon";

    // A name that yields no position counts as position 0, so listing 0 keeps exactly those names,
    // and the picon at 192 now drops out.
    tables_.SatLongitudeList = {0};
    ScanPiconFolder(tables_, e2, PiconKind::E2);
    EXPECT_EQ(FileNames(tables_.E2PiconList),
              (std::vector<std::string>{Path("E2_Picon", "1_0_1_1B1C_3EF_1_C02F29.png"),
                                        Path("E2_Picon", "logo.png")}));
}

TEST_F(PiconScan, OrdersNamesByTheirBytes) {
    // Names that share a long start and differ far behind it, names that start other names,
    // and bytes above 127 (Cyrillic in UTF-8), which sort after every ASCII byte.
    const fs::path spark = Folder("Spark_Picon");
#ifdef _WIN32
    // Windows names ignore case ("A" and "a" would make one file of two names) and lose
    // the dots they end in.
    const std::string pieces[] = {"A", "-", "+", "0", "~", "\xD0\xAF"};
#else
    const std::string pieces[] = {"A", "a", ".", "0", "~", "\xD0\xAF"};
#endif
    std::vector<std::string> expected;
    // A fixed seed gives the same names on every run, so a failure can be repeated. The arithmetic
    // is unsigned and wraps by definition.
    uint32_t seed = 12345;
    for (int i = 0; i < 300; ++i) {
        std::string name = "0_C0_2F29";  // too few "_" for a position: 0
        seed = seed * 1103515245u + 12345u;
        // Gives 0 to 13 pieces. The first step makes seed 3554416254; shifted by 16 that is 54236,
        // a multiple of 14, so the first name is the bare start that the longer names extend.
        const int length = static_cast<int>(seed >> 16) % 14;
        for (int j = 0; j < length; ++j) {
            seed = seed * 1103515245u + 12345u;
            name += pieces[(seed >> 16) % 6];
        }
        // A repeated name would write the same file again, while expected would count it twice.
        if (std::find(expected.begin(), expected.end(), name) != expected.end()) continue;
        Touch(spark / PathFromText(name));
        expected.push_back(name);
    }
    // std::string compares its chars as unsigned bytes, which is the order wanted from the scan.
    // The folder is put in front afterwards; being the same for every name, it does not change the
    // order.
    std::sort(expected.begin(), expected.end());
    for (std::string& name : expected) name = Path("Spark_Picon", name);
    tables_.SatLongitudeList = {0};

    ScanPiconFolder(tables_, spark, PiconKind::Spark);

    EXPECT_EQ(FileNames(tables_.SparkPiconList), expected);
}

TEST_F(PiconScan, AppendsBehindWhatTheTableHolds) {
    const fs::path spark = Folder("Spark_Picon");
    Touch(spark / "0_0_0_C0_2F29_1_1B1C.jpg");
    tables_.SatLongitudeList = {192};
    // The record already there must stay first. A sort over the whole table would move it, since a
    // path starting with "/" comes before "earlier".
    tables_.SparkPiconList.resize(1);
    tables_.SparkPiconList[0].FileName = "earlier";

    ScanPiconFolder(tables_, spark, PiconKind::Spark);
    ScanPiconFolder(tables_, spark, PiconKind::Spark);  // the scan never removes duplicates

    EXPECT_EQ(FileNames(tables_.SparkPiconList),
              (std::vector<std::string>{"earlier", Path("Spark_Picon", "0_0_0_C0_2F29_1_1B1C.jpg"),
                                        Path("Spark_Picon", "0_0_0_C0_2F29_1_1B1C.jpg")}));
}

TEST_F(PiconScan, FileNameHoldsTheResolvedFolderAndLeavesTheCurrentFolderAlone) {
#ifdef _WIN32
    GTEST_SKIP() << "links need an administrator on Windows";
#endif
    const fs::path real = Folder("real");
    Touch(real / "0_0_0_C0_2F29_1_1B1C.jpg");
    // The scan is given the link's name, but the expected FileName lies below "real", the folder
    // it points to.
    fs::create_directory_symlink(real, root_ / "Spark_Picon");
    tables_.SatLongitudeList = {192};
    const fs::path before = fs::current_path();

    // The way ScanPicons names the folder: a relative step and a trailing separator.
    ScanPiconFolder(tables_, root_ / "." / "Spark_Picon" / "", PiconKind::Spark);

    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(FileNames(tables_.SparkPiconList),
              (std::vector<std::string>{Path("real", "0_0_0_C0_2F29_1_1B1C.jpg")}));
}

TEST_F(PiconScan, TakesLinkedFilesButNoLinkedFoldersPipesOrBrokenLinks) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows folders hold no pipes, and links need an administrator";
#else
    const fs::path spark = Folder("Spark_Picon");
    const fs::path elsewhere = Folder("elsewhere");
    Touch(elsewhere / "logo.jpg");
    // The four entries made here all have names at position 192, so only what each entry is can
    // decide. The target's name, logo.jpg, has no keys at all.
    fs::create_symlink(elsewhere / "logo.jpg", spark / "0_0_0_C0_2F29_1_1B1C.jpg");
    fs::create_directory_symlink(elsewhere, spark / "0_0_0_C0_2F29_1_1B1D.jpg");
    fs::create_symlink(elsewhere / "missing.jpg", spark / "0_0_0_C0_2F29_1_1B1E.jpg");
    // A pipe that nobody writes to would block a plain open for reading, so the scan has to tell
    // it from a file without opening it that way.
    ASSERT_EQ(mkfifo((spark / "0_0_0_C0_2F29_1_1B1F.jpg").c_str(), 0600), 0);
    tables_.SatLongitudeList = {192};

    ScanPiconFolder(tables_, spark, PiconKind::Spark);

    // The link keeps its own name: the picon's keys are in it.
    EXPECT_EQ(FileNames(tables_.SparkPiconList),
              (std::vector<std::string>{Path("Spark_Picon", "0_0_0_C0_2F29_1_1B1C.jpg")}));
#endif
}

TEST_F(PiconScan, ScansBothFoldersWithStatusTexts) {
    Touch(Folder("E2_Picon") / "1_0_1_1B1C_3EF_1_C02F29_0_0_0.png");
    Touch(Folder("Spark_Picon") / "0_0_0_C0_2F29_1_1B1C.jpg");
    Touch(root_ / "0_0_0_C0_2F29_1_1B1D.jpg");  // the working folder itself is not scanned
    tables_.SatLongitudeList = {192};
    tables_.BaseDir = test::FolderText(root_);
    std::vector<std::string> texts;

    ScanPicons(tables_, [&texts](const std::string& text) { texts.push_back(text); });

    EXPECT_EQ(FileNames(tables_.E2PiconList),
              (std::vector<std::string>{Path("E2_Picon", "1_0_1_1B1C_3EF_1_C02F29_0_0_0.png")}));
    EXPECT_EQ(FileNames(tables_.SparkPiconList),
              (std::vector<std::string>{Path("Spark_Picon", "0_0_0_C0_2F29_1_1B1C.jpg")}));
    // SNP_Picon does not exist here, so no text names it.
    EXPECT_EQ(texts, (std::vector<std::string>{"Поиск пиконов в директории \"E2_Picon\"",
                                               "Поиск пиконов в директории \"Spark_Picon\"",
                                               "Парсинг окончен"}));
}

TEST_F(PiconScan, BothFoldersMissingLeaveTheTablesEmpty) {
    Touch(root_ / "Spark_Picon");  // a file where the folder should be
    // With 0 listed, even a name without a position would be kept. Empty tables therefore mean
    // that nothing was found, not that the filter dropped it.
    tables_.SatLongitudeList = {0, 192};
    tables_.BaseDir = test::FolderText(root_);
    std::vector<std::string> texts;

    ScanPicons(tables_, [&texts](const std::string& text) { texts.push_back(text); });

    EXPECT_TRUE(tables_.E2PiconList.empty());
    EXPECT_TRUE(tables_.SparkPiconList.empty());
    EXPECT_FALSE(tables_.NamePiconFolder);
    // Both folders are announced even though neither can be read, and the closing text still
    // comes.
    EXPECT_EQ(texts, (std::vector<std::string>{"Поиск пиконов в директории \"E2_Picon\"",
                                               "Поиск пиконов в директории \"Spark_Picon\"",
                                               "Парсинг окончен"}));
}

TEST(IsLongitudeListed, MatchesAnyElementOfTheList) {
    ParseTables tables;
    EXPECT_FALSE(IsLongitudeListed(tables, 0));
    // Unsorted, with a duplicate and a negative value, so the lookup may not rely on order. The
    // sign counts: -50 is listed and 50 is not.
    tables.SatLongitudeList = {192, -50, 130, 192};
    for (int32_t listed : {192, -50, 130}) EXPECT_TRUE(IsLongitudeListed(tables, listed));
    for (int32_t unlisted : {0, 191, 50, -192}) EXPECT_FALSE(IsLongitudeListed(tables, unlisted));
}

// SNP_Picon/ is scanned only when it exists, for every picture whatever its name says of
// satellites, and says so in its own status text.
TEST_F(PiconScan, NameFolderWhenPresentKeepsEveryPngAndJpeg) {
    const fs::path snp = Folder("SNP_Picon");
    // Four of these stay. The extension matches in either case, so .JPG counts; the text file, the
    // GIF, the bare "png" and the hidden file drop out.
    for (const char* name : {"daserstehd.png", "первый канал.JPG", "arte.jpeg", "notes.txt", "png",
                             ".hidden.png", "b.gif", "1_0_1_1B1C_3EF_1_C02F29_0_0_0.png"})
        Touch(snp / PathFromText(name));
    fs::create_directories(snp / "folder.png");
    // An empty list keeps nothing in the E2 and Spark scans, so whatever is kept here was not
    // chosen by position.
    tables_.SatLongitudeList = {};
    tables_.BaseDir = test::FolderText(root_);
    std::vector<std::string> texts;

    ScanPicons(tables_, [&texts](const std::string& text) { texts.push_back(text); });

    std::vector<std::string> names;
    for (const TNamePicon& p : tables_.NamePiconList) names.push_back(p.FileName);
    EXPECT_EQ(names, (std::vector<std::string>{
                         Path("SNP_Picon", "1_0_1_1B1C_3EF_1_C02F29_0_0_0.png"),
                         Path("SNP_Picon", "arte.jpeg"), Path("SNP_Picon", "daserstehd.png"),
                         Path("SNP_Picon", "первый канал.JPG")}));
    // The names the name pass keys, read once here.
    std::vector<std::string> stems;
    for (const TNamePicon& p : tables_.NamePiconList) stems.push_back(p.Stem);
    EXPECT_EQ(stems, (std::vector<std::string>{"1_0_1_1B1C_3EF_1_C02F29_0_0_0", "arte",
                                               "daserstehd", "первый канал"}));
    EXPECT_TRUE(tables_.NamePiconFolder);
    EXPECT_EQ(texts, (std::vector<std::string>{"Поиск пиконов в директории \"E2_Picon\"",
                                               "Поиск пиконов в директории \"Spark_Picon\"",
                                               "Поиск пиконов в директории \"SNP_Picon\"",
                                               "Парсинг окончен"}));
    // Fresh tables start with the flag off, so the true value above was set by the scan.
    EXPECT_FALSE(ParseTables{}.NamePiconFolder);
}

// Only the last extension is cut, in any case: "a.b.JPEG" gives "a.b". An empty result stands both
// for a name without a picture extension and for one with nothing in front of it, such as ".png".
TEST(NamePiconStem, TheNameWithoutAPictureExtension) {
    EXPECT_EQ(NamePiconStem("das erste.png"), "das erste");
    EXPECT_EQ(NamePiconStem("a.b.JPEG"), "a.b");
    EXPECT_EQ(NamePiconStem("x.Jpg"), "x");
    EXPECT_EQ(NamePiconStem("x.gif"), "");
    EXPECT_EQ(NamePiconStem(".png"), "");
    EXPECT_EQ(NamePiconStem("png"), "");
}

}  // namespace
}  // namespace picon
