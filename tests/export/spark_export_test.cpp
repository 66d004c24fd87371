/*
 * Runs RunSparkExport end to end on real files in a scratch folder and checks three things: the
 * ExportResult, the Russian summary text and the files left in to_Korvex. A test writes sources
 * into E2_Picon and appends channels, which refer to them by path, then exports and looks up a
 * channel's file by rebuilding its Spark name from the sid. The channel list has to be filled
 * before the export, and its order matters, since several channels may lead to one file name. The
 * cases go from plain conversion through damaged, mislabelled and unsupported sources to
 * background choice, threads and cancelling.
 */
#include "export/spark_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "commands/export_command.h"
#include "export/jpeg_codec.h"
#include "export/png_reader.h"
#include "export/png_to_rgba.h"
#include "export/resize.h"
#include "export/spark_picture.h"
#include "picons/picon_names.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tables.h"
#include "tests/support/test_pictures.h"

namespace picon {
namespace {

namespace fs = std::filesystem;

// First line of the summary after a run without errors. The tests append the counts to it, and the
// damaged picon test checks that it is absent.
const char kSuccess[] = "Конвертирование пиконов успешно завершено!";

// A picon with transparent corners and a coloured, partly transparent border.
std::vector<uint8_t> LogoPng(int width, int height, uint8_t hue) {
    // The colours depend on the position and on hue, so two logos of one size but different hue
    // give different bytes. Samples are 16 bits wide in the callback but are kept within 0 to 255
    // here.
    return test::EncodeTestPng(test::RgbaPng(width, height, [&](int x, int y, uint16_t* p) {
        // Each corner block is an eighth of the width by an eighth of the height: for 400 x 240
        // that is 50 x 30 pixels, with the right-hand blocks starting at x = 350.
        const bool corner = (x < width / 8 || x >= width - width / 8) &&
                            (y < height / 8 || y >= height - height / 8);
        // The remainder keeps the shifted ramp in 8 bits: with width 400 and hue 30, x = 399 gives
        // 254 + 30 = 284, which becomes 28.
        p[0] = static_cast<uint16_t>((x * 255 / width + hue) % 256);
        p[1] = static_cast<uint16_t>(y * 255 / height);
        p[2] = hue;
        // Corners win over the translucent strip. Elsewhere the left quarter gets alpha 160, so
        // flattening has to blend there and not just choose between logo and background.
        p[3] = corner ? 0 : (x < width / 4 ? 160 : 255);
    }));
}

class SparkExport : public ::testing::Test {
protected:
    // Transponder 7 is the one AddChannel uses by default, so such channels can be given a Spark
    // name. The folder to_Korvex is deliberately not created, because some tests check whether the
    // export makes it.
    SparkExport() {
        tables.BaseDir = test::FolderText(dir.path());
        tables.TpList.push_back(test::Transponder(7));
        fs::create_directories(dir.path() / "E2_Picon");
    }

    // Returns the path in the same text form that the result lists are compared with. Calling it
    // again with the same name replaces the source, which EveryRunWritesAfreshFromTheSources
    // relies on.
    std::string AddPicon(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path path = dir.path() / "E2_Picon" / name;
        test::WriteBytes(path, bytes);
        return path.string();
    }

    // Channels are appended in call order. Tests with two channels on one sid depend on it, as do
    // those that expect failures in a given order.
    void AddChannel(int32_t sid, const std::string& piconFile, int32_t tpKey = 7) {
        // A key of no transponder in the list leaves the channel without a Spark name.
        tables.ChanelList.push_back(test::ChannelOn(test::Transponder(tpKey), sid, piconFile));
    }

    // Only the sid is set on the channel and the transponder is the fixture's own, so this finds
    // files of channels added with the default tpKey. Two channels with one sid share this path.
    fs::path Output(int32_t sid) const {
        TChanel channel;
        channel.Sid = sid;
        return dir.path() / "to_Korvex" / BuildSparkPiconName(channel, tables.TpList[0]);
    }

    // Keyed by file name, so comparing two of these maps compares both the set of files and their
    // contents. The folder must exist, or directory_iterator throws and the test fails.
    std::map<std::string, std::vector<uint8_t>> OutputFiles() const {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& entry : fs::directory_iterator(dir.path() / "to_Korvex")) {
            files[entry.path().filename().string()] = test::ReadBytes(entry.path());
        }
        return files;
    }

    // Decoding proves that the output is JPEG data whatever the source was. The first three values
    // of pixels are the top left pixel, which tests use to see the background.
    static RgbImage Picture(const fs::path& path) {
        const std::vector<uint8_t> bytes = test::ReadBytes(path);
        return DecodeJpeg(bytes.data(), bytes.size());
    }

    // GoogleTest builds a new fixture object for every test, so channels and files from one test
    // do not reach the next.
    test::ScratchFolder dir;
    ParseTables tables;
};

TEST_F(SparkExport, EmptyChannelListSucceedsAndWritesNothing) {
    const ExportResult result = RunSparkExport(tables, {});
    EXPECT_TRUE(ExportSucceeded(result));
    EXPECT_EQ(ExportSummary(result), std::string(kSuccess) + "\nЗаписано файлов: 0 из 0.");
    // With nothing to write, the export must not even create its folder.
    EXPECT_FALSE(fs::exists(dir.path() / "to_Korvex"));
}

TEST_F(SparkExport, CreatesTheFolderAndWritesEveryKindOfPicon) {
    AddChannel(1, AddPicon("logo.png", LogoPng(400, 240, 30)));
    AddChannel(2, AddPicon("photo.jpg", test::EncodeTestJpeg(220, 132)));
    // The upper and mixed case extensions here and on sid 4 must be accepted like the lower case
    // ones.
    AddChannel(3, AddPicon("photo.JPEG", test::EncodeTestJpeg(100, 100)));
    AddChannel(4, AddPicon("mixed.Png", LogoPng(220, 132, 90)));
    AddChannel(5, "");                                                      // no picon
    AddChannel(6, AddPicon("lost.png", LogoPng(16, 16, 1)), /*tpKey=*/99);  // no transponder

    const ExportResult result = RunSparkExport(tables, {});
    // Six channels were added, but sid 5 has no picon and sid 6 no transponder. Neither enters the
    // total, hence 4 of 4, and neither turns the run into a failure.
    EXPECT_TRUE(ExportSucceeded(result));
    // The channel without transponder has no Spark name: it is named, not lost without a word.
    EXPECT_EQ(ExportSummary(result), std::string(kSuccess) +
                                         "\nЗаписано файлов: 4 из 4.\nНе экспортированы каналы, "
                                         "транспондера которых нет в \"sat.xml\": 1.\n");
    EXPECT_EQ(OutputFiles().size(), 4u) << "no temporary file is left";
    for (int32_t sid : {1, 2, 3, 4}) {
        SCOPED_TRACE(sid);
        const RgbImage image = Picture(Output(sid));
        // The 100 x 100 source has another aspect ratio, so it shows that the default look brings
        // a picture to exactly this size.
        EXPECT_EQ(image.width, 204);
        EXPECT_EQ(image.height, 126);
    }
    // Transparent corners come out white.
    const RgbImage logo = Picture(Output(1));
    // The top left pixel lies in the transparent 50 x 30 corner block of the source. The bound is
    // 250 and not 255 because JPEG is lossy.
    for (int c = 0; c < 3; ++c) EXPECT_GE(logo.pixels[c], 250);
}

TEST_F(SparkExport, PngPiconIsConvertedResizedAndSavedAsJpeg) {
    const std::vector<uint8_t> png = LogoPng(400, 240, 30);
    AddChannel(1, AddPicon("logo.png", png));
    ASSERT_TRUE(ExportSucceeded(RunSparkExport(tables, {})));

    // Repeats the conversion by hand: decode, convert to RGBA, resize, save. Comparing whole files
    // then catches a change in any of these steps, or in their order, on the export's side. The
    // expected file lies outside to_Korvex, so it does not mix with the output.
    PngPicture decoded = DecodePng(png.data(), png.size());
    RgbaPicture picture;
    ConvertToRgba(decoded, picture);
    const fs::path expected = dir.path() / "expected.jpg";
    SavePngAsJpeg(ResizePng(picture, 204, 126, 1), expected.string());
    EXPECT_EQ(test::ReadBytes(Output(1)), test::ReadBytes(expected));
}

TEST_F(SparkExport, OtherExtensionsAreCountedAndListed) {
    AddChannel(1, AddPicon("logo.png", LogoPng(32, 20, 30)));
    const std::string bitmap = AddPicon("logo.bmp", {'B', 'M'});
    AddChannel(2, bitmap);
    const ExportResult result = RunSparkExport(tables, {});
    EXPECT_FALSE(ExportSucceeded(result));
    // The bitmap is refused by its extension and stays out of the total, so the summary says 1 of
    // 1 although the run counts as unsuccessful.
    EXPECT_EQ(result.written, 1);
    ASSERT_EQ(result.unsupported.size(), 1u);
    EXPECT_EQ(result.unsupported[0].path, bitmap);
    EXPECT_EQ(ExportSummary(result),
              "Конвертирование пиконов завершено с ошибками.\nЗаписано файлов: 1 из 1.\n"
              "Не экспортированы пиконы не в формате PNG или JPEG: 1.\n" +
                  bitmap);
    EXPECT_FALSE(fs::exists(Output(2)));
}

TEST_F(SparkExport, WithoutResizingKeepsSizesAndCopiesJpegsByteForByte) {
    const std::vector<uint8_t> jpeg = test::EncodeTestJpeg(300, 180);
    AddChannel(1, AddPicon("logo.png", LogoPng(220, 132, 30)));
    AddChannel(2, AddPicon("photo.jpg", jpeg));
    ExportOptions options;
    // Without resizing a PNG is still encoded as JPEG at its own size, while a JPEG needs no work.
    // Byte equality below shows it is not decoded and encoded again, which would change its data.
    options.look.resize = false;
    EXPECT_TRUE(ExportSucceeded(RunSparkExport(tables, options)));
    const RgbImage logo = Picture(Output(1));
    EXPECT_EQ(logo.width, 220);
    EXPECT_EQ(logo.height, 132);
    EXPECT_EQ(test::ReadBytes(Output(2)), jpeg);
}

TEST_F(SparkExport, EveryRunWritesAfreshFromTheSources) {
    const std::string png = AddPicon("logo.png", LogoPng(400, 240, 30));
    const std::string jpg = AddPicon("photo.jpg", test::EncodeTestJpeg(220, 132));
    AddChannel(1, png);
    AddChannel(2, jpg);
    // Each setting is exported twice into the same folder. If the second run took the earlier
    // output as its input or skipped existing files, the maps could differ or a later source
    // change would go unnoticed.
    for (bool resize : {true, false}) {
        SCOPED_TRACE(resize);
        ExportOptions options;
        options.look.resize = resize;
        ASSERT_TRUE(ExportSucceeded(RunSparkExport(tables, options)));
        const auto first = OutputFiles();
        ASSERT_TRUE(ExportSucceeded(RunSparkExport(tables, options)));
        EXPECT_EQ(OutputFiles(), first) << "a second export neither keeps nor degrades a picture";
    }

    // New sources replace what an earlier export wrote.
    AddPicon("logo.png", LogoPng(400, 240, 200));
    const std::vector<uint8_t> newJpeg = test::EncodeTestJpeg(204, 126);
    AddPicon("photo.jpg", newJpeg);
    ExportOptions copy;
    copy.look.resize = false;
    // These files come from the last pass of the loop, which also ran with resize off. The options
    // are therefore equal, and a difference in the PNG's output can come only from its new source.
    const auto before = OutputFiles();
    ASSERT_TRUE(ExportSucceeded(RunSparkExport(tables, copy)));
    EXPECT_EQ(test::ReadBytes(Output(2)), newJpeg);
    EXPECT_NE(test::ReadBytes(Output(1)), before.at(Output(1).filename().string()));
}

TEST_F(SparkExport, LaterChannelWinsForTheSameSparkName) {
    const std::vector<uint8_t> firstJpeg = test::EncodeTestJpeg(64, 40);
    const std::vector<uint8_t> laterJpeg = test::EncodeTestJpeg(80, 50);
    AddChannel(1, AddPicon("a.png", LogoPng(64, 40, 10)));
    AddChannel(1, AddPicon("b.png", LogoPng(80, 50, 20)));
    AddChannel(2, AddPicon("a.jpg", firstJpeg));
    AddChannel(2, AddPicon("b.jpg", laterJpeg));
    ExportOptions options;
    options.look.resize = false;
    const ExportResult result = RunSparkExport(tables, options);
    // Four channels share two Spark names, and total counts the names: 2, not 4.
    EXPECT_EQ(result.total, 2);
    EXPECT_EQ(result.written, 2);
    // Sizes are kept, so the width tells the sources apart: 64 would be a.png, 80 is b.png.
    EXPECT_EQ(Picture(Output(1)).width, 80);
    EXPECT_EQ(test::ReadBytes(Output(2)), laterJpeg);
}

TEST_F(SparkExport, LaterChannelThatFailsLeavesTheEarlierPicture) {
    const std::vector<uint8_t> good = test::EncodeTestJpeg(64, 40);
    // Four bytes are only half of the eight-byte PNG signature, so the file cannot be read as a
    // picture.
    const std::string broken = AddPicon("b.png", {0x89, 'P', 'N', 'G'});
    AddChannel(1, AddPicon("a.jpg", good));
    AddChannel(1, broken);
    ExportOptions options;
    options.look.resize = false;
    const ExportResult result = RunSparkExport(tables, options);
    // The broken channel comes later and would win the name, yet its failure must not cost the
    // name its picture. The good JPEG is delivered byte for byte and the failure is still
    // reported.
    EXPECT_EQ(result.written, 1);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].path, broken);
    EXPECT_EQ(test::ReadBytes(Output(1)), good);
}

TEST_F(SparkExport, DamagedPiconSharedByChannelsIsListedOnce) {
    const std::string broken = AddPicon("shared.png", {0x89, 'P', 'N', 'G'});
    AddChannel(1, broken);
    AddChannel(1, broken);
    AddChannel(2, broken);
    const ExportResult result = RunSparkExport(tables, {});
    // Three channels give two names, so total is 2, while the failure list holds the one shared
    // path once. Reading the folder below also requires that it was created although nothing was
    // written.
    EXPECT_EQ(result.total, 2);
    EXPECT_EQ(result.written, 0);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].path, broken);
    EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(SparkExport, DamagedPiconsAreSkippedWhileTheOthersAreWritten) {
    std::vector<uint8_t> truncated = LogoPng(100, 60, 5);
    truncated.resize(truncated.size() / 2);
    test::TestPng palette;
    // Colour type 3 is a PNG with palette indexes. Twelve palette bytes make four entries, 0 to 3,
    // so the sample 5 points past the end although the file itself is well formed.
    palette.colorType = 3;
    palette.bitDepth = 8;
    palette.width = 2;
    palette.samples = {0, 5};
    palette.palette = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<uint8_t> badJpeg = test::EncodeTestJpeg(220, 132);
    badJpeg.resize(badJpeg.size() * 2 / 3);

    AddChannel(1, AddPicon("good.png", LogoPng(50, 30, 5)));
    const std::string damaged = AddPicon("damaged.png", truncated);
    AddChannel(2, damaged);
    const std::string badIndex = AddPicon("index.png", test::EncodeTestPng(palette));
    AddChannel(3, badIndex);
    // This path is given to a channel, but no file is written there, so reading it fails with the
    // system's message.
    const std::string missing = (dir.path() / "E2_Picon" / "gone.png").string();
    AddChannel(4, missing);
    const std::string cut = AddPicon("cut.jpg", badJpeg);
    AddChannel(5, cut);
    AddChannel(6, AddPicon("good.jpg", test::EncodeTestJpeg(30, 30)));

    const ExportResult result = RunSparkExport(tables, {});
    EXPECT_FALSE(ExportSucceeded(result));
    EXPECT_EQ(result.total, 6);
    EXPECT_EQ(result.written, 2);
    ASSERT_EQ(result.failures.size(), 4u);
    // The failures must come in channel order, sids 2 to 5, and not in the order in which workers
    // happen to finish.
    EXPECT_EQ(result.failures[0].path, damaged);
    EXPECT_EQ(result.failures[1].path, badIndex);
    EXPECT_EQ(result.failures[1].reason, "There is no such palette entry.");
    EXPECT_EQ(result.failures[2].path, missing);
    EXPECT_EQ(result.failures[2].reason, "No such file or directory");
    EXPECT_EQ(result.failures[3].path, cut);
    for (int32_t sid : {2, 3, 4, 5}) EXPECT_FALSE(fs::exists(Output(sid))) << sid;
    EXPECT_TRUE(fs::exists(Output(1)));
    EXPECT_TRUE(fs::exists(Output(6)));
    EXPECT_EQ(OutputFiles().size(), 2u);

    const std::string summary = ExportSummary(result);
    EXPECT_EQ(summary.find(kSuccess), std::string::npos);
    // Calling rfind with position 0 can match only at the very start, so a result of 0 means that
    // the summary begins with this text.
    EXPECT_EQ(summary.rfind("Конвертирование пиконов завершено с ошибками.\n"
                            "Записано файлов: 2 из 6.\n"
                            "Не удалось конвертировать пиконов: 4.\n",
                            0),
              0u)
        << summary;
    EXPECT_NE(summary.find("\n" + badIndex + ": There is no such palette entry."),
              std::string::npos);
}

// The extension says which files are picons; the content says how each is read. Only real
// JPEG data is copied, and a picture that is neither is refused for what it is.
TEST_F(SparkExport, PicturesUnderTheWrongExtensionAreReadByTheirContent) {
    const std::vector<uint8_t> png = LogoPng(120, 90, 40);
    const std::vector<uint8_t> jpeg = test::EncodeTestJpeg(100, 60);
    AddChannel(1, AddPicon("png_named.jpg", png));
    AddChannel(2, AddPicon("jpeg_named.png", jpeg));
    // Twelve bytes with the RIFF and WEBP marks are enough for the file to be recognised by
    // content. It has no image data.
    const std::string webp =
        AddPicon("webp_named.png", {'R', 'I', 'F', 'F', 8, 0, 0, 0, 'W', 'E', 'B', 'P'});
    AddChannel(3, webp);
    const std::string gif = AddPicon("gif_named.jpg", {'G', 'I', 'F', '8', '9', 'a', 1, 0});
    AddChannel(4, gif);

    for (const bool resize : {true, false}) {
        SCOPED_TRACE(resize ? "resized" : "own size");
        // Clears the first pass's output, so that files found in the second pass were written by
        // it.
        fs::remove_all(dir.path() / "to_Korvex");
        ExportOptions options;
        options.look.resize = resize;
        const ExportResult result = RunSparkExport(tables, options);
        // The PNG named .jpg and the JPEG named .png both succeed. The WebP and GIF files have
        // accepted extensions, so they count as failures with a reason and not as unsupported.
        EXPECT_EQ(result.written, 2);
        ASSERT_EQ(result.failures.size(), 2u);
        EXPECT_EQ(result.failures[0].path, webp);
        EXPECT_EQ(result.failures[0].reason, "Это рисунок WebP, а не PNG или JPEG.");
        EXPECT_EQ(result.failures[1].path, gif);
        EXPECT_EQ(result.failures[1].reason, "Это рисунок GIF, а не PNG или JPEG.");
        EXPECT_NE(
            ExportSummary(result).find("\n" + webp + ": Это рисунок WebP, а не PNG или JPEG."),
            std::string::npos);

        const RgbImage fromPng = Picture(Output(1));  // a JPEG, whatever the size
        EXPECT_EQ(fromPng.width, resize ? 204 : 120);
        EXPECT_EQ(fromPng.height, resize ? 126 : 90);
        const RgbImage fromJpeg = Picture(Output(2));
        EXPECT_EQ(fromJpeg.width, resize ? 204 : 100);
        if (!resize) {
            EXPECT_EQ(test::ReadBytes(Output(2)), jpeg) << "real JPEG data is copied";
        }
        for (int32_t sid : {3, 4}) EXPECT_FALSE(fs::exists(Output(sid)));
    }
}

// A light logo goes on black and the summary names it; a dark one stays on white.
TEST_F(SparkExport, LightLogosOnBlackAreListedInTheSummary) {
    const auto logo = [](uint16_t grey) {
        return test::EncodeTestPng(test::RgbaPng(60, 40, [grey](int x, int y, uint16_t* p) {
            p[0] = p[1] = p[2] = grey;
            // Only x from 11 to 49 and y from 11 to 29 is opaque, so the corner pixel shows the
            // background chosen for the logo.
            p[3] = x > 10 && x < 50 && y > 10 && y < 30 ? 255 : 0;
        }));
    };
    const std::string light = AddPicon("light.png", logo(250));
    AddChannel(1, light);
    AddChannel(2, AddPicon("dark.png", logo(30)));
    AddChannel(3, light);  // the same light picon on another channel is listed once
    const std::string white = AddPicon("white.png", logo(255));
    AddChannel(4, white);

    ExportResult result = RunSparkExport(tables, {});
    EXPECT_TRUE(ExportSucceeded(result));
    // Sids 1 and 3 use the same light file, so three files on black give two entries, in the order
    // of the channels. The summary accordingly says 4 files but 2 light picons.
    EXPECT_EQ(result.lightOnBlack, (std::vector<std::string>{light, white}));
    EXPECT_EQ(ExportSummary(result), std::string(kSuccess) +
                                         "\nЗаписано файлов: 4 из 4."
                                         "\nСветлые пиконы записаны на чёрном фоне: 2.\n" +
                                         light + "\n" + white);
    EXPECT_LT(Picture(Output(1)).pixels[0], 10);
    EXPECT_GT(Picture(Output(2)).pixels[0], 245);

    // With a background chosen by the user nothing is listed, even when light logos do land on
    // black: the list reports only the automatic choice.
    for (const PiconBackground chosen : {PiconBackground::White, PiconBackground::Black}) {
        ExportOptions options;
        options.look.background = chosen;
        result = RunSparkExport(tables, options);
        EXPECT_TRUE(result.lightOnBlack.empty());
        EXPECT_EQ(ExportSummary(result), std::string(kSuccess) + "\nЗаписано файлов: 4 из 4.");
        const uint8_t corner = chosen == PiconBackground::White ? 255 : 0;
        // The tolerance of 6 leaves room for JPEG loss around pure white or black.
        for (int32_t sid : {1, 2}) EXPECT_NEAR(Picture(Output(sid)).pixels[0], corner, 6);
    }
}

TEST_F(SparkExport, FolderThatCannotBeCreatedStopsBeforeWriting) {
    test::WriteBytes(dir.path() / "to_Korvex", {'x'});  // a file in the folder's place
    AddChannel(1, AddPicon("logo.png", LogoPng(50, 30, 5)));
    const ExportResult result = RunSparkExport(tables, {});
    EXPECT_TRUE(result.folderFailed);
    EXPECT_EQ(result.written, 0);
    const std::string summary = ExportSummary(result);
    // The summary must begin with the folder's path. The system's reason that follows it is left
    // unchecked.
    EXPECT_EQ(summary.rfind(
                  "Не удалось создать папку \"" + (dir.path() / "to_Korvex").string() + "\". ", 0),
              0u)
        << summary;
    EXPECT_NE(summary.find("\nПиконы не записаны."), std::string::npos);
    // The file occupying the folder's place must survive the failed export unchanged.
    EXPECT_EQ(test::ReadBytes(dir.path() / "to_Korvex"), std::vector<uint8_t>{'x'});
}

TEST_F(SparkExport, AllCoresWriteTheSameFilesAsOne) {
    for (int i = 0; i < 24; ++i) {
        const std::string name = "p" + std::to_string(i);
        // The indexes 4, 9, 14 and 19 become JPEGs and the other twenty PNGs. Sizes vary with i,
        // so mixing up two pictures between workers would change the output.
        AddChannel(100 + i, i % 5 == 4
                                ? AddPicon(name + ".jpg", test::EncodeTestJpeg(90 + i, 60))
                                : AddPicon(name + ".png",
                                           LogoPng(120 + i, 70, static_cast<uint8_t>(i * 9))));
    }
    // Sid 100 was already used for i = 0, so the 25 channels give 24 files, and the later picon
    // must win whatever the number of threads.
    AddChannel(100, AddPicon("later.png", LogoPng(60, 60, 77)));  // same name as the first

    ExportOptions one;
    one.threads = 1;
    ASSERT_TRUE(ExportSucceeded(RunSparkExport(tables, one)));
    const auto single = OutputFiles();
    fs::remove_all(dir.path() / "to_Korvex");

    ExportOptions all;
    all.threads = 4;
    std::vector<int> reported;
    // The callback returns true to go on. It appends to the vector without a lock, so it counts on
    // progress calls coming one at a time.
    const ExportResult result = RunSparkExport(tables, all, [&](int done, int total) {
        reported.push_back(done);
        EXPECT_EQ(total, 24);
        return true;
    });
    ASSERT_TRUE(ExportSucceeded(result));
    EXPECT_EQ(OutputFiles(), single);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), 24);
    // The reported count may not go backwards, even when several workers finish at nearly the same
    // time.
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
}

TEST_F(SparkExport, CancellingKeepsWhatWasWritten) {
    for (int i = 0; i < 12; ++i)
        AddChannel(i + 1, AddPicon(std::to_string(i) + ".png", LogoPng(40, 30, 1)));
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        fs::remove_all(dir.path() / "to_Korvex");
        ExportOptions options;
        options.threads = threads;
        // Returns true for done = 1 and false from done = 2 on, so one thread stops with exactly
        // two files written.
        const ExportResult result =
            RunSparkExport(tables, options, [](int done, int) { return done < 2; });
        EXPECT_EQ(OutputFiles().size(), static_cast<size_t>(result.written));
        if (threads == 1) {
            // Workers of a parallel run may finish the files they hold, or even all of them.
            EXPECT_TRUE(result.cancelled);
            EXPECT_EQ(result.written, 2);
        }
        // A stop request that comes after the last file has been written does not make the run a
        // cancelled one: the flag must agree with files being left out of the 12.
        EXPECT_EQ(result.cancelled, result.written < 12);
        if (result.cancelled) {
            EXPECT_EQ(ExportSummary(result).rfind(
                          "Конвертирование пиконов прервано.\nЗаписано файлов: ", 0),
                      0u);
        }
    }
}

}  // namespace
}  // namespace picon
