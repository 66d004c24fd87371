/*
 * Runs the batch command in-process and checks what a caller sees: the exit status, the exact
 * lines on standard output and the texts on standard error. Batch() passes an argument list to
 * RunBatch with two string streams and hands back all three results. The read-only tests point it
 * at the source fixtures, while the export tests work on a scratch copy of "small" because they
 * write, damage or remove files. Expected reports come from the shared test support, and written
 * pictures are examined through their JPEG header or decoded pixels.
 */
#include "cli/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

#include "cli_expect.h"
#include "commands/matches_csv.h"
#include "commands/parse_command.h"
#include "export/jpeg_codec.h"
#include "tests/support/csv.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_pictures.h"

namespace fs = std::filesystem;

namespace picon {
namespace {

using test::CliFixture;
using test::Lines;
using test::SmallReport;
using test::SplitLines;

// The status follows one convention in these tests: 0 for success, 1 for a run that failed, 2 for
// arguments that were refused.
struct BatchRun {
    int status;
    std::string out;
    std::string err;
};

// Both streams are fresh for each call, so runs can be compared with one another. The arguments
// start after the word "batch", which RunBatch does not expect in the list.
BatchRun Batch(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunBatch(args, out, err);
    return {status, out.str(), err.str()};
}

// Builds the expected output of a successful run: the count line, then the reports in the order
// listed, repeats included. Pass the scratch folder as dir when the run uses a copy, because
// reports can contain paths below the folder that was parsed.
Lines WithCountLine(std::initializer_list<int> reports, const fs::path& dir = CliFixture("small")) {
    Lines lines{test::kSmallCountLine};
    for (int r : reports) test::Append(lines, SmallReport(dir, r));
    return lines;
}

// Each report number becomes its own "--report N" pair, so {"4", "0", "2"} is passed as three
// pairs and must print in that order, not sorted. The empty case shows that a run without reports
// still prints the count line.
TEST(RunBatch, StatusLineThenTheReportsInTheOrderGiven) {
    const std::string dir = CliFixture("small").string();
    struct Case {
        std::vector<std::string> reports;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {{}, WithCountLine({})},
        {{"0", "1", "2", "3", "4"}, WithCountLine({0, 1, 2, 3, 4})},
        {{"4", "0", "2"}, WithCountLine({4, 0, 2})},
        // Pressing a report twice prints it twice.
        {{"3", "3"}, WithCountLine({3, 3})},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--dir", dir};
        for (const std::string& r : c.reports) {
            args.push_back("--report");
            args.push_back(r);
        }
        const BatchRun run = Batch(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(SplitLines(run.out), c.lines) << ::testing::PrintToString(c.reports);
    }
}

// The count line is expected on both streams: here it closes the progress texts, while other tests
// find it first on standard output.
TEST(RunBatch, ProgressTextsGoToStderr) {
    const BatchRun run = Batch({"--dir", CliFixture("small").string()});
    const Lines progress = SplitLines(run.err);
    // An assertion rather than an expectation, since front() and back() below are undefined on an
    // empty list.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), "Отчистка динамических массивов");
    EXPECT_NE(std::find(progress.begin(), progress.end(), "Парсинг окончен"), progress.end());
    EXPECT_EQ(progress.back(), test::kSmallCountLine);
}

// The priority text selects the matching order only if it equals a known text once outer blanks
// are removed. Letter case counts and inner spaces are not collapsed. An unknown text is not an
// error: the run exits 0 with no channel matched, and all five picons, three E2 and two Spark, are
// listed as left over.
TEST(RunBatch, PriorityTextIsTrimmedAndComparedExactly) {
    const fs::path dir = CliFixture("small");
    const std::string e2 = test::FolderText(fs::canonical(dir / "E2_Picon"));
    const std::string spark = test::FolderText(fs::canonical(dir / "Spark_Picon"));
    // With E2 first "Спорт" takes its E2 picon, so its Spark picon is left over.
    const Lines e2First = {test::kSmallCountLine, "Пиконы не подошедшие ни под один канал ",
                           e2 + "1_0_1_1F4_3EF_1_C02F29_0_0_0.png",
                           spark + "0_0_0_C0_2DF6_0_C8.jpg", spark + "0_0_0_C0_2F29_1_258.jpg"};
    Lines sparkFirst{test::kSmallCountLine};
    test::Append(sparkFirst, SmallReport(dir, 1));
    Lines noPass = {"Найдено пиконов: 0 из 6, каналов без пикона 6.",
                    "Пиконы не подошедшие ни под один канал ",
                    e2 + "1_0_1_1F4_3EF_1_C02F29_0_0_0.png",
                    e2 + "1_0_1_64_3EF_1_C02F29_0_0_0.png",
                    e2 + "1_0_1_C8_3F0_1_C02DF6_0_0_0.png",
                    spark + "0_0_0_C0_2DF6_0_C8.jpg",
                    spark + "0_0_0_C0_2F29_1_258.jpg"};
    // nullopt leaves the option out and gives the default order, while "" passes an empty value,
    // which matches no known text. The two must stay distinct.
    const std::vector<std::pair<std::optional<std::string>, Lines>> cases = {
        {std::nullopt, sparkFirst},
        {"E2 <=> Spark", sparkFirst},
        {"Spark_Picon", sparkFirst},
        {"E2_Picon", e2First},
        {" \tE2_Picon  ", e2First},
        {"e2_picon", noPass},
        {"", noPass},
        {"E2  <=> Spark", noPass},
    };
    for (const auto& [priority, lines] : cases) {
        std::vector<std::string> args{"--dir", dir.string(), "--report", "1"};
        // Tests whether a value is present, not whether it is empty, so the "" case still passes
        // --priority.
        if (priority) {
            args.push_back("--priority");
            args.push_back(*priority);
        }
        const BatchRun run = Batch(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(SplitLines(run.out), lines)
            << "priority \"" << priority.value_or("(none)") << "\"";
    }
}

// A failed parse is reported on standard output in place of the count line, with status 1. This
// differs from a reader error, which leaves standard output empty.
TEST(RunBatch, FailureTextIsTheOnlyLineAndExitsOne) {
    for (const auto& [fixture, text] : test::kFailureTexts) {
        // The reports asked for are not printed: nothing was parsed.
        const BatchRun run = Batch({"--dir", CliFixture(fixture).string(), "--report", "0"});
        EXPECT_EQ(run.status, 1) << fixture;
        EXPECT_EQ(SplitLines(run.out), Lines{text}) << fixture;
    }
}

// A value the reader cannot convert stops the run before any count exists. The message has to
// carry both the bad value and the file it came from, so that the user can find it.
TEST(RunBatch, ReaderErrorGoesToStderrWithoutStatusLine) {
    const BatchRun run = Batch({"--dir", CliFixture("bad_service_id").string(), "--report", "2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("'12a' is not a valid integer value"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("tv_prog.xml"), std::string::npos) << run.err;
}

// Covers missing and empty values, values out of range or in another spelling ("01", "White"),
// values given to plain switches, unknown options and stray words. Some cases are about
// combinations: --sheet-embed needs --sheet, --keep-aspect excludes --keep-size, and the two lists
// cannot both go to standard output. The last case has a valid report before the bad one, and
// still nothing may be printed, so all arguments are checked before the run starts.
TEST(RunBatch, BadUsageShowsTheUsageOnStderrAndExitsTwo) {
    const std::string dir = CliFixture("small").string();
    const std::vector<std::vector<std::string>> cases = {
        {"--report"},
        {"--report", "6"},
        {"--report", "-1"},
        {"--report", "01"},
        {"--report", "x"},
        {"--report", ""},
        {"--dir"},
        {"--dir", ""},
        {"--priority"},
        {"--verbose"},
        {"small"},
        {"--export=yes"},
        {"--sheet"},
        {"--sheet", ""},
        {"--sheet-embed"},
        {"--sheet-embed=yes", "--sheet", "x.html"},
        {"--matches"},
        {"--matches", ""},
        {"--suggestions"},
        {"--suggestions", ""},
        {"--matches", "-", "--suggestions=-"},
        {"--background"},
        {"--background", "grey"},
        {"--background", "White"},
        {"--keep-aspect=yes"},
        {"--keep-aspect", "--keep-size"},
        {"--dir", dir, "--report", "1", "--report", "9"},
    };
    for (const auto& args : cases) {
        const BatchRun run = Batch(args);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(run.out, "") << ::testing::PrintToString(args);
        // rfind with start position 0 can match only at the very beginning, so a result of 0 means
        // that the text starts with this prefix.
        EXPECT_EQ(run.err.rfind("picon-converter batch: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(BatchUsage()), std::string::npos);
    }
}

// Help wins even after a valid --dir. The empty standard error shows that no parse was begun,
// since a parse writes progress texts there.
TEST(RunBatch, HelpPrintsTheUsageAndExitsZero) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"--dir", CliFixture("small").string(), "--help"}}) {
        const BatchRun run = Batch(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, BatchUsage());
        EXPECT_EQ(run.err, "");
    }
}

// The console program names itself as the user calls it; the option lines stay under the first.
TEST(RunBatch, TheUsageNamesTheProgramItIsCalledBy) {
    std::ostringstream out, err;
    EXPECT_EQ(RunBatch({"--help"}, out, err, "picon-converter-cli.exe"), 0);
    const Lines named = SplitLines(out.str());
    const Lines plain = SplitLines(BatchUsage());
    ASSERT_EQ(named.size(), plain.size());
    EXPECT_EQ(named[0],
              "Usage: picon-converter-cli.exe batch [--dir DIR] [--priority TEXT] [--keep-size]");
    // The continuation lines align with the first option: "Usage: picon-converter batch " is 29
    // characters long. The name "picon-converter-cli.exe" is 8 characters longer than
    // "picon-converter", so those lines must move right by 8 and the other lines must stay as they
    // are.
    const std::string underFirst = std::string(29, ' ') + "[";
    EXPECT_TRUE(plain[1].starts_with(underFirst)) << plain[1];
    for (size_t i = 1; i < plain.size(); ++i) {
        const bool synopsis = plain[i].starts_with(underFirst);
        EXPECT_EQ(named[i], synopsis ? std::string(8, ' ') + plain[i] : plain[i]);
    }
}

// Standard output on a full disk or a closed pipe: every write fails.
class RefusingBuffer : public std::streambuf {
protected:
    // The buffer has no put area, so each single character arrives here, and blocks of text go to
    // xsputn. Returning eof, or fewer characters than asked for, makes the stream set its bad bit,
    // which is how the program can notice the loss.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Lost output must turn even an otherwise successful run, or --help, into status 1. The
// explanation goes to standard error, which still works.
TEST(RunBatch, OutputThatCannotBeWrittenExitsOne) {
    const std::string small = CliFixture("small").string();
    const std::vector<std::vector<std::string>> cases = {
        {"--dir", small},
        {"--dir", small, "--report", "2"},
        {"--help"},
        {"--dir", CliFixture("only_tv").string()},
    };
    for (const auto& args : cases) {
        // A new buffer and stream for each case, because a stream that has failed stays failed and
        // would affect the next one.
        RefusingBuffer refusing;
        std::ostream out(&refusing);
        std::ostringstream err;
        EXPECT_EQ(RunBatch(args, out, err), 1) << ::testing::PrintToString(args);
        EXPECT_NE(err.str().find("standard output could not be written"), std::string::npos)
            << err.str();
    }
}

// The joined form is accepted for options that take a value. Plain switches refuse it, as
// "--export=yes" does among the bad usage cases.
TEST(RunBatch, ValuesMayFollowAnEqualsSign) {
    const BatchRun run =
        Batch({"--dir=" + CliFixture("small").string(), "--report=0", "--priority=E2_Picon"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(SplitLines(run.out), WithCountLine({0}));
}

// --- export -------------------------------------------------------------------------------

// The colour of the pixel at (x, y) of a JPEG file.
std::vector<int> JpegPixel(const fs::path& path, int x, int y) {
    // Pixels are stored row by row with three bytes each, so the offset is (y * width + x) * 3:
    // pixel (2, 63) of a picture 204 wide starts at (63 * 204 + 2) * 3 = 38562. The caller must
    // keep x and y inside the picture, as nothing here checks them.
    const std::vector<uint8_t> bytes = test::ReadBytes(path);
    const RgbImage image = DecodeJpeg(bytes.data(), bytes.size());
    const size_t at = (static_cast<size_t>(y) * image.width + x) * 3;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

// Width and height from the frame header of a JPEG file; nullopt when there is none.
std::optional<std::pair<int, int>> JpegSize(const fs::path& path) {
    // A picture that was not written gives nullopt, so a size comparison fails with a readable
    // message instead of an error while reading.
    if (!fs::is_regular_file(path)) return std::nullopt;
    const std::string data = test::ReadFile(path);
    auto byte = [&data](size_t i) { return static_cast<unsigned char>(data[i]); };
    // Every JPEG file starts with the bytes FF D8. The length test comes first so that a shorter
    // file is never indexed past its end.
    if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return std::nullopt;
    size_t i = 2;
    // The furthest byte read in one round is i + 8, the low byte of the width, so the bound keeps
    // all reads inside a truncated file.
    while (i + 9 < data.size()) {
        if (byte(i) != 0xFF) return std::nullopt;
        const unsigned marker = byte(i + 1);
        // Extra FF bytes may pad the space before a marker. Stepping by one finds the real marker
        // code behind them.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // The length is big-endian and counts its own two bytes but not the two marker bytes,
        // hence the step of 2 + length below. A segment at offset 2 with length 16 puts the next
        // marker at offset 20.
        const size_t length = (byte(i + 2) << 8) | byte(i + 3);
        // Codes C0 to CF start a frame, except C4, C8 and CC, which are the Huffman tables, a
        // reserved code and the arithmetic coding conditions. Reading a size out of those would
        // give nonsense.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The header stores the height before the width, after one byte of sample precision.
            // The pair is turned round to width first, so the bytes 00 7E 00 CC give (204, 126).
            return std::pair<int, int>((byte(i + 7) << 8) | byte(i + 8),
                                       (byte(i + 5) << 8) | byte(i + 6));
        }
        i += 2 + length;
    }
    return std::nullopt;
}

// Maps each regular file, by its path relative to dir, to its bytes, so that snapshots of
// different folders can be compared directly. Folders themselves are not recorded, so an added or
// removed empty folder goes unnoticed.
std::map<std::string, std::string> FolderContents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        files[fs::relative(entry.path(), dir).string()] = test::ReadFile(entry.path());
    }
    return files;
}

// A copy of the folder "small" with an empty output folder, so the export writes nowhere
// in the source tree.
class BatchExportTest : public ::testing::Test {
protected:
    // The copy goes into the existing scratch folder. Creating to_Korvex up front lets the tests
    // of stopped runs check that it is still empty.
    void SetUp() override {
        fs::copy(CliFixture("small"), dir_, fs::copy_options::recursive);
        fs::create_directory(dir_ / "to_Korvex");
    }

    fs::path Output(const std::string& name) const { return dir_ / "to_Korvex" / name; }

    test::ScratchFolder scratch_{"picon-batch"};
    // Must stay declared after scratch_: members are initialised in declaration order, and this
    // one reads the path of the finished scratch folder.
    const fs::path dir_ = scratch_.path();
};

// Three channels share the E2 picon and so its Spark name; "Спорт" has the Spark picon.
constexpr const char* kSharedName = "0_0_0_C0_2F29_1_64.jpg";
constexpr const char* kSportName = "0_0_0_C0_2DF6_0_C8.jpg";

// Without options every picture comes out at 204 by 126. With --keep-size the sizes of the sources
// remain, 220 by 132 and 100 by 60. Four channels have a picon, but three of them share one output
// name, so only two files are written.
TEST_F(BatchExportTest, ExportResizesUnlessKeepSizeIsGiven) {
    struct Case {
        std::vector<std::string> extra;
        std::pair<int, int> shared, sport;
    };
    const std::vector<Case> cases = {
        {{}, {204, 126}, {204, 126}},
        {{"--keep-size"}, {220, 132}, {100, 60}},
    };
    for (const Case& c : cases) {
        // Starts each case with an empty output folder, so that a file left by the previous case
        // cannot pass for one written by this run.
        fs::remove_all(dir_ / "to_Korvex");
        fs::create_directory(dir_ / "to_Korvex");
        std::vector<std::string> args{"--dir", dir_.string(), "--report", "0", "--export"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const BatchRun run = Batch(args);
        EXPECT_EQ(run.status, 0) << run.err;
        const Lines lines = SplitLines(run.out);
        Lines expected = WithCountLine({0}, dir_);
        expected.push_back("Конвертирование пиконов успешно завершено!");
        expected.push_back("Записано файлов: 2 из 2.");
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(JpegSize(Output(kSharedName)), c.shared) << ::testing::PrintToString(c.extra);
        EXPECT_EQ(JpegSize(Output(kSportName)), c.sport) << ::testing::PrintToString(c.extra);
        EXPECT_EQ(FolderContents(dir_ / "to_Korvex").size(), 2u);
    }
}

// Takes the two exported files out of the second snapshot and requires the rest to equal the
// first. This catches a changed or deleted source as well as any unexpected extra file.
TEST_F(BatchExportTest, ExportNeverChangesTheSourceFolders) {
    const auto before = FolderContents(dir_);
    const BatchRun run = Batch({"--dir", dir_.string(), "--export"});
    EXPECT_EQ(run.status, 0) << run.err;
    auto after = FolderContents(dir_);
    // Joined through fs::path because the keys of the snapshot use the separator of the platform.
    after.erase((fs::path("to_Korvex") / kSharedName).string());
    after.erase((fs::path("to_Korvex") / kSportName).string());
    EXPECT_EQ(after, before);
}

// The replacement keeps a correct PNG signature and is broken only after it, so the file is still
// recognised as PNG and fails when it is decoded. One failed picture changes the closing line and
// the status, and leaves no output file under its name.
TEST_F(BatchExportTest, PictureThatFailsMakesTheExitStatusOne) {
    // The PNG picon of the three sharing channels is damaged; the JPEG picon still goes out.
    test::WriteFile(dir_ / "E2_Picon" / "1_0_1_64_3EF_1_C02F29_0_0_0.png",
                    "\x89PNG\r\n\x1a\nnot a picture");
    const BatchRun run = Batch({"--dir", dir_.string(), "--export"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    const Lines lines = SplitLines(run.out);
    ASSERT_GE(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0], test::kSmallCountLine);
    EXPECT_EQ(lines[1], "Конвертирование пиконов завершено с ошибками.");
    EXPECT_FALSE(fs::exists(Output(kSharedName)));
}

// A picon name that is not UTF-8 is printed with U+FFFD for each bad byte, while the picon is
// still found and read by its real name.
TEST_F(BatchExportTest, NamesThatAreNotUtf8PrintWithReplacementCharacters) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows names are UTF-16: no file name there is bytes that are not UTF-8";
#endif
    const fs::path e2 = dir_ / "E2_Picon";
    // The bytes FF and FE never occur in UTF-8, so each one must be printed as its own U+FFFD.
    fs::rename(e2 / "1_0_1_1F4_3EF_1_C02F29_0_0_0.png",
               e2 / "1_0_1_1F4_3EF_1_C02F29_0_0_\xff\xfe.png");
    const BatchRun run = Batch({"--dir", dir_.string(), "--report", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    Lines expected = WithCountLine({1}, dir_);
    const std::string prefix = test::FolderText(fs::canonical(e2));
    // The expected report is built with the fixture's usual name, so only this entry is exchanged.
    // If the entry were missing, nothing would be replaced and the comparison below would fail.
    std::replace(expected.begin(), expected.end(), prefix + "1_0_1_1F4_3EF_1_C02F29_0_0_0.png",
                 prefix + "1_0_1_1F4_3EF_1_C02F29_0_0_\uFFFD\uFFFD.png");
    EXPECT_EQ(SplitLines(run.out), expected);

    // In the export summary too: the shared picon, a light logo under a name that is not
    // UTF-8, is read by its real name, written, and listed with U+FFFD in its name.
    fs::remove(e2 / "1_0_1_64_3EF_1_C02F29_0_0_0.png");
    // 0x80 is a continuation byte with nothing before it, which is invalid in UTF-8. The left half
    // of the picture is opaque white and the right half transparent, so it counts as a light logo
    // and appears by name in the summary.
    test::WriteBytes(e2 / "1_0_1_64_3EF_1_C02F29_0_0_\x80.png",
                     test::EncodeTestPng(test::RgbaPng(40, 30, [](int x, int, uint16_t* p) {
                         p[0] = p[1] = p[2] = 255;
                         p[3] = x < 20 ? 255 : 0;
                     })));
    const BatchRun exported = Batch({"--dir", dir_.string(), "--export"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(SplitLines(exported.out),
              (Lines{test::kSmallCountLine, "Конвертирование пиконов успешно завершено!",
                     "Записано файлов: 2 из 2.", "Светлые пиконы записаны на чёрном фоне: 1.",
                     prefix + "1_0_1_64_3EF_1_C02F29_0_0_\uFFFD.png"}));
    EXPECT_TRUE(fs::exists(Output(kSharedName)));
}

// The picon of the three sharing channels is a light logo, the one of "Спорт" a tall dark
// one: the options choose the background and whether the proportions are kept.
TEST_F(BatchExportTest, BackgroundAndProportionsAreChosenByOptions) {
    const std::string lightPath = (dir_ / "E2_Picon" / "1_0_1_64_3EF_1_C02F29_0_0_0.png").string();
    // A white block surrounded by at least 20 transparent pixels on each side, so the corner of
    // the exported picon shows the chosen background and not the logo.
    test::WriteBytes(lightPath,
                     test::EncodeTestPng(test::RgbaPng(220, 132, [](int x, int y, uint16_t* p) {
                         p[0] = p[1] = p[2] = 255;
                         p[3] = x > 20 && x < 200 && y > 20 && y < 112 ? 255 : 0;
                     })));
    // Solid red, 60 by 200, is far taller in proportion than the 204 by 126 output. Stretching it
    // fills the whole width with red, while keeping the proportions leaves margins on the left and
    // right.
    std::vector<uint8_t> red;
    for (int i = 0; i < 60 * 200; ++i) red.insert(red.end(), {255, 0, 0});
    test::WriteBytes(dir_ / "Spark_Picon" / "0_0_0_C0_2DF6_0_C8.jpg",
                     test::EncodeRgbJpeg(red, 60, 200, 95));
    // The summary prints the resolved path, which differs from the plain one when the scratch
    // folder is reached through a link. canonical() needs the file to exist.
    const std::string light = fs::canonical(lightPath).string();
    struct Case {
        std::vector<std::string> extra;
        int sharedCorner;  // the light logo's transparent corner
        int sportMargin;   // left edge of the tall picture's picon, red when stretched
        // True only when the black background was chosen automatically. With an explicit
        // --background there is nothing to tell the user.
        bool listed;
    };
    // A margin of -1 stands for a stretched picture without margins. In the --keep-aspect row the
    // two pictures of one run get different backgrounds, black for the light logo and white for
    // the dark picture, so the automatic choice is made for each picture.
    const std::vector<Case> cases = {
        {{}, 0, -1, true},
        {{"--background", "auto"}, 0, -1, true},
        {{"--background=white"}, 255, -1, false},
        {{"--background", "black"}, 0, -1, false},
        {{"--keep-aspect"}, 0, 255, true},
        {{"--keep-aspect", "--background", "black"}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.extra));
        // The folder is not created again here, so the export has to create it itself.
        fs::remove_all(dir_ / "to_Korvex");
        std::vector<std::string> args{"--dir", dir_.string(), "--export"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const BatchRun run = Batch(args);
        EXPECT_EQ(run.status, 0) << run.err;
        Lines expected{test::kSmallCountLine, "Конвертирование пиконов успешно завершено!",
                       "Записано файлов: 2 из 2."};
        if (c.listed) {
            expected.push_back("Светлые пиконы записаны на чёрном фоне: 1.");
            expected.push_back(light);
        }
        EXPECT_EQ(SplitLines(run.out), expected);
        // JPEG is lossy, so colours are compared with a tolerance of 8. One channel is enough to
        // tell black from white.
        EXPECT_NEAR(JpegPixel(Output(kSharedName), 0, 0)[0], c.sharedCorner, 8);
        // Row 63 is the middle of the 126 rows. With the proportions kept, the picture is about
        // 126 * 60 / 200 = 38 pixels wide, leaving some 83 on each side, so x = 2 lies well inside
        // the margin.
        const std::vector<int> edge = JpegPixel(Output(kSportName), 2, 63);
        if (c.sportMargin < 0) {
            EXPECT_GT(edge[0], 200);
            EXPECT_LT(edge[1], 60);
        } else {
            for (int v : edge) EXPECT_NEAR(v, c.sportMargin, 8);
        }
    }
}

// The folder "mixed" holds pictures of every common kind that no content rule concerns. Its
// expected output was written by the build before pictures were judged by their content; the
// export must still write the same files and print the same lines, byte for byte.
TEST(BatchExport, PicturesNoContentRuleConcernsAreWrittenAsBefore) {
    const fs::path expected = CliFixture("mixed-expected");
    // Several option sets share one expected folder, because for these pictures the background
    // option must make no difference to the output.
    const struct {
        const char* golden;
        std::vector<std::string> options;
    } cases[] = {
        {"resized", {}},
        {"resized", {"--background", "auto"}},
        {"resized", {"--background", "white"}},
        {"own-size", {"--keep-size"}},
        {"own-size", {"--keep-size", "--background", "white"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        test::ScratchFolder work;
        fs::copy(CliFixture("mixed"), work.path(), fs::copy_options::recursive);
        std::vector<std::string> args{"--dir", work.path().string(), "--report", "0", "--export"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const BatchRun run = Batch(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, test::ReadFile(expected / c.golden / "stdout.txt"));
        auto written = FolderContents(work.path() / "to_Korvex");
        auto golden = FolderContents(expected / c.golden);
        // The expected standard output is stored beside the expected pictures, but the export does
        // not write it.
        golden.erase("stdout.txt");
        // The fixed number guards against a fixture that has lost its files, where two equal but
        // empty folders would agree.
        EXPECT_EQ(written.size(), 14u);
        for (const auto& [name, bytes] : golden) {
            // count() has to come first: operator[] inserts an empty entry for a missing name,
            // which would upset the size comparison after the loop. That comparison catches files
            // written in addition to the expected ones.
            EXPECT_TRUE(written.count(name) && written[name] == bytes) << name << " differs";
        }
        EXPECT_EQ(written.size(), golden.size());
    }
}

// Without sat.xml the parse fails, and its message is all that standard output holds. No closing
// line of the export may follow, even though --export was given.
TEST_F(BatchExportTest, FailedParseExportsNothing) {
    fs::remove(dir_ / "from_Korvex" / "sat.xml");
    const BatchRun run = Batch({"--dir", dir_.string(), "--export"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(SplitLines(run.out), Lines{"Не найден XML \"sat.xml\"!!!"});
    EXPECT_TRUE(fs::is_empty(dir_ / "to_Korvex"));
}

// Binary mode keeps line ends and a leading byte order mark exactly as written. A file that cannot
// be opened reads as an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page shows every channel of the parse under the count line, linked or embedded; the
// run prints what it prints without it, and nothing in the working folder changes.
TEST_F(BatchExportTest, SheetShowsEveryChannelWithoutChangingTheRun) {
    const BatchRun plain = Batch({"--dir", dir_.string(), "--report", "2"});
    const auto before = FolderContents(dir_);
    for (const bool embed : {false, true}) {
        // The page lies next to the working folder, not in it. That leaves the folder snapshot
        // undisturbed and makes the relative links begin with the name of the folder.
        const fs::path page = dir_.parent_path() / (dir_.filename().string() + ".html");
        std::vector<std::string> args{"--dir", dir_.string(), "--report",
                                      "2",     "--sheet",     page.string()};
        if (embed) args.push_back("--sheet-embed");
        const BatchRun run = Batch(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, plain.out);
        const std::string html = ReadText(page);
        // Removed before the next round, so that the embedded round cannot read the linked page by
        // mistake.
        fs::remove(page);
        EXPECT_NE(html.find("<p class=\"count\">" + test::kSmallCountLine + "</p>"),
                  std::string::npos);
        size_t cells = 0;
        // Each search resumes one character after the last hit. The six hits are the six channels,
        // including the two that have no picon.
        for (size_t at = html.find("<li "); at != std::string::npos; at = html.find("<li ", at + 1))
            ++cells;
        EXPECT_EQ(cells, 6u);
        // Four channels have a picon, all readable; a link starts at the page's folder.
        const std::string src = embed ? "src=\"data:image/" : "src=\"" + dir_.filename().string();
        size_t pictures = 0;
        for (size_t at = html.find(src); at != std::string::npos; at = html.find(src, at + 1))
            ++pictures;
        EXPECT_EQ(pictures, 4u) << embed;
        EXPECT_EQ(html.find("plate bad"), std::string::npos);
    }
    EXPECT_EQ(FolderContents(dir_), before);
}

// Fixes the order of the steps: the count line is already printed when the page fails, and the
// export comes after the page, so it must not have begun.
TEST_F(BatchExportTest, SheetThatCannotBeWrittenExitsOneAndExportsNothing) {
    const fs::path page = dir_ / "no such folder" / "sheet.html";
    const BatchRun run = Batch({"--dir", dir_.string(), "--sheet", page.string(), "--export"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(SplitLines(run.out), Lines{test::kSmallCountLine});
    EXPECT_NE(run.err.find(page.string()), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(dir_ / "to_Korvex"));
}

// The folder for the page exists and can be written to, so only the failed parse accounts for the
// missing page.
TEST_F(BatchExportTest, FailedParseWritesNoSheet) {
    fs::remove(dir_ / "from_Korvex" / "sat.xml");
    const fs::path page = dir_ / "sheet.html";
    const BatchRun run = Batch({"--dir", dir_.string(), "--sheet", page.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(fs::exists(page));
}

// The list the window's tables give after the same parse.
std::string SmallMatches(const fs::path& dir) {
    // Repeats the parse of the batch run without the command line: the resolved folder with its
    // closing slash, the default priority and progress texts that are dropped. Any difference in
    // these would make the lists differ for reasons unrelated to the option.
    ParseTables tables;
    tables.BaseDir = fs::canonical(dir).string() + "/";
    RunParseCommand(tables, kPriorityDefault, [](const std::string&) {});
    return MatchesCsv(tables);
}

TEST_F(BatchExportTest, MatchesGoIntoTheFileOrAfterTheReportsOntoStdout) {
    const std::string csv = SmallMatches(dir_);
    // Makes sure that the list holds a real match, since comparing two lists without matches would
    // prove little.
    ASSERT_NE(csv.find("pass5"), std::string::npos) << csv;

    const fs::path file = dir_ / "matches.csv";
    // The existing file must be replaced, not appended to. The temporary stream closes at the end
    // of the statement, before the run opens the file.
    std::ofstream(file) << "an older list";
    const BatchRun toFile = Batch({"--dir", dir_.string(), "--matches", file.string()});
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(SplitLines(toFile.out), Lines{test::kSmallCountLine});
    EXPECT_EQ(ReadText(file), csv);

    const BatchRun toStdout = Batch({"--dir", dir_.string(), "--report", "0", "--matches=-"});
    // On standard output the list follows the last report directly, without a blank line or
    // heading. The comparison is of whole strings, so line ends count too.
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    std::string want = test::kSmallCountLine + "\n";
    for (const std::string& line : SmallReport(dir_, 0)) want += line + "\n";
    EXPECT_EQ(toStdout.out, want + csv);
}

// Either list, when its file cannot be written: exit 1, its error naming the file, no export.
TEST_F(BatchExportTest, ListFileThatCannotBeWrittenFailsNamingIt) {
    for (const char* option : {"--matches", "--suggestions"}) {
        SCOPED_TRACE(option);
        const fs::path file = dir_ / "no such folder" / "list.csv";
        const BatchRun run = Batch({"--dir", dir_.string(), option, file.string(), "--export"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(SplitLines(run.out), Lines{test::kSmallCountLine});
        EXPECT_NE(run.err.find("Cannot create file \"" + file.string() + "\""), std::string::npos)
            << run.err;
        // The run stops before the export.
        EXPECT_TRUE(fs::is_empty(dir_ / "to_Korvex"));
        // The missing parent folder must not be created as a side effect of the failed attempt.
        EXPECT_FALSE(fs::exists(dir_ / "no such folder"));
    }
}

// The picons of SNP_Picon/ offered for the channels left without one: in a file or on stdout,
// as CSV a spreadsheet reads back, and the first of them in report 5.
TEST_F(BatchExportTest, SuggestionsGoIntoTheFileOrOntoStdout) {
    // The files hold no picture data, yet they must still be offered, so suggestions depend on
    // file names and not on contents.
    for (const char* file : {"bezpikonatv.png", "poteryannyjhd.png", "poteryannyj1.png"}) {
        test::WriteFile(dir_ / "SNP_Picon" / file, "not read");
    }
    const fs::path file = dir_ / "suggestions.csv";
    const BatchRun toFile =
        Batch({"--dir", dir_.string(), "--suggestions", file.string(), "--report", "5"});
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    const Lines lines = SplitLines(toFile.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "ProvC Без пикона: без пикона, предложение — bezpikonatv.png"),
              lines.end())
        << toFile.out;
    const std::string csv = ReadText(file);
    // The list starts with the UTF-8 byte order mark, by which spreadsheets recognise the
    // encoding. It is cut off before parsing, or it would become part of the first column name.
    ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    std::vector<std::vector<std::string>> records;
    ASSERT_TRUE(test::ReadCsv(std::string_view(csv).substr(3), records)) << csv;
    const std::string snp = std::string("SNP_Picon") + test::kSeparator;
    // One header, one offer for channel 4 and two for channel 5. The rank starts again at 1 for
    // each channel.
    ASSERT_EQ(records.size(), 4u) << csv;
    EXPECT_EQ(records[0], (std::vector<std::string>{"number", "name", "rank", "picon", "score"}));
    EXPECT_EQ(records[1],
              (std::vector<std::string>{"4", "Без пикона", "1", snp + "bezpikonatv.png", "0.990"}));
    EXPECT_EQ(records[2][0], "5");
    EXPECT_EQ(records[2][2], "1");
    EXPECT_EQ(records[2][3], snp + "poteryannyjhd.png");
    EXPECT_EQ(records[3][2], "2");
    EXPECT_EQ(records[3][3], snp + "poteryannyj1.png");
    for (size_t i = 1; i < records.size(); ++i) {
        // Scores lie above 0 and go up to 1, and are written with three decimals, so "0.990" and
        // "1.000" are both five characters long.
        const double score = std::stod(records[i][4]);
        EXPECT_GT(score, 0);
        EXPECT_LE(score, 1);
        EXPECT_EQ(records[i][4].size(), 5u) << records[i][4];
    }

    const BatchRun toStdout = Batch({"--dir", dir_.string(), "--suggestions", "-"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    // Standard output gets the same bytes as the file, byte order mark included, right after the
    // count line.
    EXPECT_EQ(toStdout.out, std::string(test::kSmallCountLine) + "\n" + csv);
}

// One line per channel, naming the pass and the picon. The first channel takes the shared picon in
// pass 3's predecessor by its own match in pass 1, and the next two reuse it in pass 3. Where the
// text before the channel name is empty, the separating space remains, so that line begins with a
// blank.
TEST(RunBatch, Report5NamesTheRuleOfEveryChannel) {
    const BatchRun run = Batch({"--dir", CliFixture("small").string(), "--report", "5"});
    EXPECT_EQ(run.status, 0) << run.err;
    const Lines want = {test::kSmallCountLine,
                        "Как каналы получили пиконы",
                        "ProvA Первый: проход 1, E2 с частотой — 1_0_1_64_3EF_1_C02F29_0_0_0.png",
                        "ProvA Первый HD: проход 3, E2 с частотой, общий — "
                        "1_0_1_64_3EF_1_C02F29_0_0_0.png",
                        "ProvB Другой: проход 3, E2 с частотой, общий — "
                        "1_0_1_64_3EF_1_C02F29_0_0_0.png",
                        "ProvC Без пикона: без пикона",
                        " Потерянный: без пикона",
                        "ProvE Спорт: проход 5, Spark — 0_0_0_C0_2DF6_0_C8.jpg"};
    EXPECT_EQ(SplitLines(run.out), want);
}

// The choices file is applied by every batch run before the count line, unless
// --no-choices is given; the lines it skips are told on stderr.
TEST_F(BatchExportTest, ChoicesApplyUnlessNoChoicesIsGiven) {
    // Fields are separated by tabs, and the last one is a picon path relative to the working
    // folder, or "none" to take the picon away. The three lines cover a picon given, a picon
    // removed and a picon that does not exist. The temporary stream closes here, so the file is
    // complete before the run reads it.
    std::ofstream(dir_ / "picon-choices.txt")
        << "192\t11766\tH\t300\t1008\t1\tБез пикона\tSpark_Picon/0_0_0_C0_2F29_1_258.jpg\n"
           "192\t11766\tH\t200\t1008\t1\tСпорт\tnone\n"
           "192\t12073\tV\t100\t1007\t1\tПервый\tE2_Picon/gone.png\n";
    const BatchRun run = Batch({"--dir", dir_.string(), "--report", "5"});
    EXPECT_EQ(run.status, 0) << run.err;
    const Lines lines = SplitLines(run.out);
    ASSERT_EQ(lines.size(), 10u) << run.out;
    // The total stays at 4 of 6 because one channel gained a picon and another lost its own. The
    // skipped third line leaves its channel with the automatic match.
    EXPECT_EQ(lines[0], "Найдено пиконов: 4 из 6, каналов без пикона 2.");
    EXPECT_EQ(lines[5], "ProvC Без пикона: вручную — 0_0_0_C0_2F29_1_258.jpg");
    EXPECT_EQ(lines[7], "ProvE Спорт: убран вручную");
    // The message gives the file, the line number counted from 1, the channel and the missing
    // picon. It is expected on standard error and again at the end of report 5.
    const std::string skipped =
        (dir_ / "picon-choices.txt").string() +
        ", строка 3: канал \"Первый\": пикон \"E2_Picon/gone.png\" не найден";
    EXPECT_NE(run.err.find(skipped + "\n"), std::string::npos) << run.err;
    EXPECT_EQ(lines[8], "Выбор пиконов не применён:");
    EXPECT_EQ(lines[9], skipped);

    const BatchRun plain = Batch({"--dir", dir_.string(), "--no-choices", "--report", "5"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    // Report 5 prints file names without their folder, so the output for the copy can be compared
    // with that for the untouched fixture.
    EXPECT_EQ(plain.out, Batch({"--dir", CliFixture("small").string(), "--report", "5"}).out);
    EXPECT_EQ(plain.err.find("picon-choices.txt"), std::string::npos) << plain.err;
}

}  // namespace
}  // namespace picon
