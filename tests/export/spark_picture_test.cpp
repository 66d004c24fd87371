/*
 * Checks, down to the byte, the JPEG data made by SavePngAsJpeg, ResizeJpegFile and
 * SparkPictureMaker. A small marker parser splits a written file into segments, which are compared
 * with the standard tables at quality 90, and the whole file is compared with what libjpeg writes
 * for the same pixels. Further tests cover failed reads and writes and what they leave on disk.
 * The last ones run one maker over many pictures and compare files, bytes and RGBA input, since
 * every way in has to give the same output.
 */
#include "export/spark_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/picon_error.h"
#include "export/flatten.h"
#include "export/jpeg_codec.h"
#include "export/png_reader.h"
#include "export/png_to_rgba.h"
#include "picture_cases.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace picon {
namespace {

using namespace test;  // the test pictures and the cases built from them

namespace fs = std::filesystem;

struct Segment {
    // The byte after 0xFF, for example 0xDB for a quantization table.
    int marker;
    // The payload without the marker and without the two length bytes. It is empty for markers
    // that carry no segment.
    std::vector<uint8_t> data;
};

// The markers of a JPEG file in order, with their segment data; scan data is stepped over.
std::vector<Segment> JpegSegments(const std::vector<uint8_t>& jpeg) {
    std::vector<Segment> segments;
    size_t at = 0;
    // Both bytes of a marker are read below, so the loop stops when fewer than two are left.
    while (at + 1 < jpeg.size()) {
        if (jpeg[at] != 0xFF) {
            ++at;  // entropy-coded data
            continue;
        }
        const int marker = jpeg[at + 1];
        // FF 00 is a stuffed data byte and FF FF is fill, so neither is a marker. Stepping one
        // byte keeps the second FF available as the start of a real marker. A restart marker is
        // recorded only when the last segment is a scan header.
        if (marker == 0x00 || marker == 0xFF ||
            (marker >= 0xD0 && marker <= 0xD7 && !segments.empty() &&
             segments.back().marker != 0xDA)) {
            ++at;
            continue;
        }
        // Start of image, end of image and restart markers have no length field. Reading one here
        // would take the following bytes for a length and lose the position.
        if (marker == 0xD8 || marker == 0xD9 || (marker >= 0xD0 && marker <= 0xD7)) {
            segments.push_back({marker, {}});
            at += 2;
            continue;
        }
        // The length is big-endian and includes its own two bytes. A JFIF header has length 16, so
        // its 14 data bytes start at at + 4 and the next marker is at at + 18. The length is taken
        // as written, so the input must be a whole JPEG file.
        const size_t length = size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
        segments.push_back({marker,
                            {jpeg.begin() + static_cast<std::ptrdiff_t>(at + 4),
                             jpeg.begin() + static_cast<std::ptrdiff_t>(at + 2 + length)}});
        at += 2 + length;
    }
    return segments;
}

// The example tables of the JPEG standard (Annex K), in zigzag order.
const int kLuminanceTable[64] = {16,  11, 12, 14,  12,  10,  16,  14,  13, 14,  18,  17,  16,
                                 19,  24, 40, 26,  24,  22,  22,  24,  49, 35,  37,  29,  40,
                                 58,  51, 61, 60,  57,  51,  56,  55,  64, 72,  92,  78,  64,
                                 68,  87, 69, 55,  56,  80,  109, 81,  87, 95,  98,  103, 104,
                                 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};
const int kChrominanceTable[64] = {17, 18, 18, 24, 21, 24, 47, 26, 26, 47, 99, 66, 56, 66, 99, 99,
                                   99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                   99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                   99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

std::vector<uint8_t> QualityNinety(const int* table) {
    std::vector<uint8_t> out;
    // At quality 90 libjpeg scales the tables by 200 - 2 * 90 = 20 percent, with rounding. The
    // entry 16 becomes 370 / 100 = 3, and 99 becomes 2030 / 100 = 20. The limits keep each value a
    // nonzero byte, as baseline tables need.
    for (int i = 0; i < 64; ++i)
        out.push_back(static_cast<uint8_t>(std::clamp((table[i] * 20 + 50) / 100, 1, 255)));
    return out;
}

// Huffman code counts by length of the standard tables (Annex K.3).
const std::map<int, std::vector<uint8_t>> kStandardHuffmanBits = {
    {0x00, Bytes({0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0})},
    {0x01, Bytes({0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0})},
    {0x10, Bytes({0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d})},
    {0x11, Bytes({0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77})},
};

std::vector<uint8_t> ReferenceJpeg(const std::vector<uint8_t>& rgb, int width, int height,
                                   J_DCT_METHOD dct) {
    // The quality is fixed at 90 and only the DCT method varies, so a difference between two
    // references of the same pixels comes from the DCT.
    return test::EncodeRgbJpeg(rgb, width, height, 90, dct);
}

RgbaPicture Gradient(int width, int height) {
    RgbaPicture picture = MakeRgbaPicture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture.Row(y) + 4 * x;
            // The first eight columns are fully transparent, so the saved file also depends on
            // flattening. Pictures up to 8 pixels wide, such as the 4 x 4 one below, are
            // transparent throughout.
            p[0] = static_cast<uint8_t>(x * 7), p[1] = static_cast<uint8_t>(y * 5);
            p[2] = static_cast<uint8_t>((x ^ y) * 3), p[3] = static_cast<uint8_t>(x < 8 ? 0 : 255);
        }
    }
    return picture;
}

TEST(SavePngAsJpeg, WritesTheReceiversJpegParameters) {
    test::ScratchFolder dir;
    const fs::path path = dir.path() / "0_0_0_C0_2F29_1_1B1C.jpg";
    // Neither 37 nor 21 is a multiple of 16, so the encoder also has to fill up blocks at the
    // right and bottom edges.
    SavePngAsJpeg(Gradient(37, 21), path.string());
    const std::vector<uint8_t> jpeg = test::ReadBytes(path);
    const std::vector<Segment> segments = JpegSegments(jpeg);

    ASSERT_GE(segments.size(), 3u);
    EXPECT_EQ(segments.front().marker, 0xD8);
    EXPECT_EQ(segments.back().marker, 0xD9);
    std::map<int, int> counts;
    // Markers that do not occur read as 0 through the map's operator[], which the checks for
    // absent markers use.
    for (const Segment& s : segments) counts[s.marker]++;
    EXPECT_EQ(counts[0xC0], 1) << "one baseline frame";
    EXPECT_EQ(counts[0xDA], 1) << "one sequential scan";
    // These are other frame types, among them progressive and arithmetic-coded ones, then
    // arithmetic conditioning, the restart interval and the first restart marker.
    for (int other : {0xC1, 0xC2, 0xC3, 0xC9, 0xCA, 0xCC, 0xDD, 0xD0}) {
        EXPECT_EQ(counts[other], 0) << "marker " << std::hex << other;
    }

    for (const Segment& s : segments) {
        if (s.marker == 0xE0) {
            // JFIF version 1.1, no density unit, a 1 x 1 density and no thumbnail.
            EXPECT_EQ(s.data, Bytes({'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}));
        } else if (s.marker == 0xC0) {
            // Eight bits per sample, height 21 before width 37, and three components. The first is
            // sampled 2 x 2 with table 0 and the others 1 x 1 with table 1, so colour is stored at
            // half the resolution in both directions.
            EXPECT_EQ(s.data, Bytes({8, 0, 21, 0, 37, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1}));
        } else if (s.marker == 0xDB) {
            // One or both tables, each an id byte and 64 values of 8 bits.
            for (size_t at = 0; at < s.data.size(); at += 65) {
                const std::vector<uint8_t> values(
                    s.data.begin() + static_cast<std::ptrdiff_t>(at + 1),
                    s.data.begin() + static_cast<std::ptrdiff_t>(at + 65));
                EXPECT_EQ(values,
                          QualityNinety(s.data[at] == 0 ? kLuminanceTable : kChrominanceTable));
            }
        } else if (s.marker == 0xC4) {
            // One segment may hold several tables, and each has its own size: an id byte, 16
            // counts and as many values as the counts add up to. For id 0x00 the counts sum to 12,
            // so the next table starts 17 + 12 = 29 bytes further on.
            for (size_t at = 0; at < s.data.size();) {
                const std::vector<uint8_t> bits(
                    s.data.begin() + static_cast<std::ptrdiff_t>(at + 1),
                    s.data.begin() + static_cast<std::ptrdiff_t>(at + 17));
                // The id is looked up with at(), so an unexpected table throws and fails the test.
                EXPECT_EQ(bits, kStandardHuffmanBits.at(s.data[at]));
                size_t values = 0;
                for (uint8_t b : bits) values += b;
                at += 17 + values;
            }
        }
    }
    EXPECT_EQ(counts[0xE0], 1);

    // The floating-point DCT leaves its trace in the coefficients: the file is the one libjpeg
    // writes with it, not with the integer DCT.
    const std::vector<uint8_t> rgb = FlattenedRgb(Gradient(37, 21));
    // SavePngAsJpeg flattens the RGBA picture itself, while the reference encoder takes plain RGB,
    // so the same flattening is applied here first.
    EXPECT_EQ(jpeg, ReferenceJpeg(rgb, 37, 21, JDCT_FLOAT));
    // Proves that the two DCT methods differ for this picture. If they gave equal files, the check
    // above could not tell which one was used.
    EXPECT_NE(jpeg, ReferenceJpeg(rgb, 37, 21, JDCT_ISLOW));
}

TEST(SavePngAsJpeg, MissingFolderFailsAndCreatesNothing) {
    test::ScratchFolder dir;
    const fs::path path = dir.path() / "missing" / "a.jpg";
    // Catches the error by hand because the text matters too: it must hold both the path and the
    // system's reason.
    try {
        SavePngAsJpeg(Gradient(4, 4), path.string());
        FAIL() << "no error";
    } catch (const PiconError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot create file \"" + path.string() + "\". No such file or directory");
    }
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST(SavePngAsJpeg, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    test::ScratchFolder dir;
    const fs::path path = dir.path() / "a.jpg";
    test::WriteBytes(path, Bytes({1, 2, 3}));
    SavePngAsJpeg(Gradient(16, 16), path.string());
    EXPECT_EQ(DecodeJpeg(test::ReadBytes(path).data(), fs::file_size(path)).width, 16);
    // Counts the entries of the folder. A single one means that just a.jpg is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ResizeJpegFile, BringsEverySizeToTheRecommendedOne) {
    test::ScratchFolder dir;
    // One size with nearly the target's proportions, one square, and one that already is the
    // target size.
    for (auto [width, height] : {std::pair{220, 132}, std::pair{100, 100}, std::pair{204, 126}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const fs::path source = dir.path() / "source.jpg";
        const fs::path target = dir.path() / "target.jpg";
        test::WriteBytes(source, test::EncodeTestJpeg(width, height));
        ResizeJpegFile(source.string(), target.string());
        std::vector<uint8_t> bytes = test::ReadBytes(target);
        RgbImage image = DecodeJpeg(bytes.data(), bytes.size());
        EXPECT_EQ(image.width, 204);
        EXPECT_EQ(image.height, 126);

        // Source and target may be the same file, so the source's picture must survive until the
        // new data replaces it.
        ResizeJpegFile(source.string(), source.string());  // in place
        bytes = test::ReadBytes(source);
        image = DecodeJpeg(bytes.data(), bytes.size());
        EXPECT_EQ(image.width, 204);
        EXPECT_EQ(image.height, 126);
    }
}

TEST(ResizeJpegFile, DamagedSourceWritesNothing) {
    test::ScratchFolder dir;
    const fs::path source = dir.path() / "source.jpg";
    const fs::path target = dir.path() / "target.jpg";
    std::vector<uint8_t> bytes = test::EncodeTestJpeg(220, 132);
    bytes.resize(bytes.size() / 2);
    test::WriteBytes(source, bytes);
    EXPECT_THROW(ResizeJpegFile(source.string(), target.string()), PiconError);
    // The error has to surface before a target appears, so a half-read picture leaves no file
    // behind.
    EXPECT_FALSE(fs::exists(target));
}

PictureLook Sized(bool resize, bool keepAspect = false) {
    // The background keeps the default of PictureLook, so tests using this helper run with the
    // same choice.
    PictureLook options;
    options.resize = resize;
    options.keepAspect = keepAspect;
    return options;
}

// One maker goes from picon to picon in an export; what it kept from one picture must never
// show in the next. Pictures of every road and size, in an order that shrinks and grows the
// buffers, each against a fresh maker's bytes.
TEST(SparkPictureMaker, AReusedMakerGivesEachPictureTheBytesOfAFreshOne) {
    const std::vector<uint8_t> bigPng =
        EncodeTestPng(RgbaPng(400, 240, [](int x, int y, uint16_t* p) {
            p[0] = static_cast<uint16_t>(x % 256), p[1] = static_cast<uint16_t>(y), p[2] = 90;
            p[3] = static_cast<uint16_t>(x < 40 ? 0 : 255);
        }));
    const std::vector<uint8_t> palettePng = [] {
        // The indexes run from 0 to 3 and the palette has four entries, so all are valid.
        TestPng png = Png(3, 2, 5, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1});
        png.palette = Bytes({255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9});
        // Only the first two entries have an alpha value: 0 is transparent and 128 about half. In
        // PNG, entries beyond this list are opaque.
        png.paletteAlpha = Bytes({0, 128});
        return EncodeTestPng(png);
    }();
    const std::vector<uint8_t> bigJpeg = EncodeTestJpeg(300, 180);
    const std::vector<uint8_t> smallJpeg = EncodeTestJpeg(50, 31);
    const struct {
        const char* name;
        const std::vector<uint8_t>* bytes;
        bool resize;
        bool keepAspect;
    } steps[] = {
        {"big PNG resized", &bigPng, true, false},
        {"palette PNG at its size", &palettePng, false, false},
        {"big PNG fitted", &bigPng, true, true},
        {"big PNG at its size", &bigPng, false, false},
        {"small JPEG resized", &smallJpeg, true, false},
        {"palette PNG fitted", &palettePng, true, true},
        {"palette PNG resized", &palettePng, true, false},
        {"big JPEG resized", &bigJpeg, true, false},
        {"big JPEG at its size", &bigJpeg, false, false},
        {"small JPEG fitted", &smallJpeg, true, true},
        {"small JPEG resized again", &smallJpeg, true, false},
    };
    // Lives through the whole loop, so whatever it keeps from one step is still there in the next.
    SparkPictureMaker reused;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const std::span<const uint8_t> got =
            reused.FromBytes(*step.bytes, Sized(step.resize, step.keepAspect));
        // The result is a span and owns nothing. Using a second maker leaves the reused one
        // untouched, so got can still be read after this call.
        SparkPictureMaker fresh;
        const std::span<const uint8_t> expected =
            fresh.FromBytes(*step.bytes, Sized(step.resize, step.keepAspect));
        // Passing both ends of both ranges makes a difference in length a mismatch as well.
        EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin(), expected.end()));
        const RgbImage image = DecodeJpeg(got.data(), got.size());
        // Fitted pictures also come out at the full size, because keepAspect changes the picture
        // inside the frame and not the frame. Steps at their own size rely on the byte comparison
        // alone.
        if (step.resize) {
            EXPECT_EQ(image.width, kSparkPiconWidth);
            EXPECT_EQ(image.height, kSparkPiconHeight);
        }
    }
}

TEST(SparkPictureMaker, EveryRoadGivesTheSameFile) {
    ScratchFolder dir;
    const std::vector<uint8_t> png = EncodeTestPng(RgbaPng(64, 40, [](int x, int y, uint16_t* p) {
        p[0] = static_cast<uint16_t>(x * 4), p[1] = static_cast<uint16_t>(y * 6), p[2] = 200;
        // Every third diagonal is translucent, so each route has to blend alpha in the same way to
        // reach equal bytes.
        p[3] = static_cast<uint16_t>((x + y) % 3 == 0 ? 100 : 255);
    }));
    const std::vector<uint8_t> jpeg = EncodeTestJpeg(120, 90);
    WriteBytes(dir.path() / "logo.png", png);
    WriteBytes(dir.path() / "logo.jpg", jpeg);

    // A PNG: from its file, from its bytes, and through SavePngAsJpeg of its RGBA picture.
    PngPicture decoded = DecodePng(png.data(), png.size());
    RgbaPicture rgba;
    ConvertToRgba(decoded, rgba);
    SavePngAsJpeg(rgba, (dir.path() / "saved.jpg").string());
    SparkPictureMaker maker;
    const std::span<const uint8_t> fromFile =
        maker.FromFile((dir.path() / "logo.png").string(), Sized(false));
    // Copied out before the maker is used again, since the span may show memory that the next call
    // rewrites.
    const std::vector<uint8_t> fromFileBytes(fromFile.begin(), fromFile.end());
    EXPECT_EQ(fromFileBytes, ReadBytes(dir.path() / "saved.jpg"));
    // Starts from the already decoded picture and skips reading the PNG, yet it must end in the
    // same bytes as the file route.
    const std::span<const uint8_t> fromRgba = maker.FromRgba(rgba, Sized(false));
    EXPECT_EQ(std::vector<uint8_t>(fromRgba.begin(), fromRgba.end()), fromFileBytes);

    // A JPEG: ResizeJpegFile and the maker, from the file and from its bytes; at its own size
    // it stays as it is.
    ResizeJpegFile((dir.path() / "logo.jpg").string(), (dir.path() / "resized.jpg").string());
    const std::span<const uint8_t> resized =
        maker.FromFile((dir.path() / "logo.jpg").string(), Sized(true));
    EXPECT_EQ(std::vector<uint8_t>(resized.begin(), resized.end()),
              ReadBytes(dir.path() / "resized.jpg"));
    // Only the background is named here. The comparison with resized.jpg therefore also requires
    // that resize is on by default.
    const std::span<const uint8_t> inMemory =
        maker.FromBytes(jpeg, {.background = PiconBackground::White});
    EXPECT_EQ(std::vector<uint8_t>(inMemory.begin(), inMemory.end()),
              ReadBytes(dir.path() / "resized.jpg"));
    const std::span<const uint8_t> kept =
        maker.FromFile((dir.path() / "logo.jpg").string(), Sized(false));
    // Equality with the source bytes shows that a JPEG at its own size is passed through and not
    // encoded again.
    EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.end()), jpeg);
}

TEST(SparkPictureMaker, AMissingFileFailsWithTheSystemsReason) {
    ScratchFolder dir;
    SparkPictureMaker maker;
    try {
        maker.FromFile((dir.path() / "missing.png").string(), Sized(true));
        FAIL() << "no error";
    } catch (const PiconError& error) {
        // The message is the bare reason without the path. The export relies on this, as it keeps
        // the path in a separate field and puts it before the reason in the summary.
        EXPECT_STREQ(error.what(), "No such file or directory");
    }
}

}  // namespace
}  // namespace picon
