/*
 * Checks the path from a PNG or JPEG file to a finished JPEG: decoding, conversion to 8-bit RGBA,
 * resizing, flattening onto white and writing. Small builders describe a picture by its samples,
 * the shared test encoder turns that into file bytes, and the decoders read them back, so expected
 * values can be written by hand. Damaged input is made by patching the bytes of a good file.
 * Written JPEGs are split into segments and compared field by field, then byte for byte with a
 * file from a reference encoder. Tests that touch the disk each use their own temporary folder.
 */
#include "export/flatten.h"
#include "export/jpeg_codec.h"
#include "export/png_reader.h"
#include "export/png_to_rgba.h"
#include "export/resize.h"
#include "export/spark_picture.h"
#include "tables/parse_tables.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_pictures.h"

namespace picon {
namespace {

namespace fs = std::filesystem;
using test::EncodeTestPng;
using test::TestPng;

// Takes ints so that tables can mix decimal, hex and character values without casts; each is cut
// to its low 8 bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

// Goes through real file bytes, so a case covers the PNG reader as well as the step under test.
PngPicture Decode(const TestPng& png) {
    const std::vector<uint8_t> bytes = EncodeTestPng(png);
    return DecodePng(bytes.data(), bytes.size());
}

// The pixels replace the buffer without a size check, so the caller must pass width * height * 4
// bytes.
PngPicture Rgba(int width, int height, const std::vector<uint8_t>& pixels) {
    PngPicture picture = MakeRgbaPicture(width, height);
    picture.pixels = pixels;
    return picture;
}

// Works out the height from the number of samples, so a case states only its width. The samples
// must fill whole rows: the divisions round down.
TestPng Png(int type, int depth, int width, std::vector<uint16_t> samples) {
    TestPng png;
    png.colorType = type;
    png.bitDepth = depth;
    png.width = width;
    // Samples per pixel by PNG colour type: grey and palette 1, grey with alpha 2, RGB 3, RGBA 4.
    // For example, 324 RGBA samples at width 9 give 324 / 4 / 9 = 9 rows.
    const size_t channels = type == 0 || type == 3 ? 1 : type == 4 ? 2 : type == 2 ? 3 : 4;
    png.height = static_cast<int>(samples.size() / channels / width);
    // Moved only after the height has been taken from its size.
    png.samples = std::move(samples);
    return png;
}

// A picture to encode and the exact RGBA bytes that its conversion must give, row by row.
struct ConversionCase {
    const char* name;
    TestPng png;
    std::vector<uint8_t> rgba;
};

// The alpha list may be shorter than the palette. Entries past its end count as opaque, as the
// case with alphas 0 and 128 for four colours expects.
TestPng WithPalette(TestPng png, std::vector<uint8_t> palette, std::vector<uint8_t> alpha = {}) {
    png.palette = std::move(palette);
    png.paletteAlpha = std::move(alpha);
    return png;
}

// Takes and returns the picture by value, like the other modifiers here, so that they can be
// wrapped around a Png call inside a table.
TestPng WithTransparentColor(TestPng png) {
    png.transparentColor = true;
    return png;
}

TestPng WithGamma(TestPng png) {
    png.gamma = 1.0;  // far from the usual 1/2.2, so that a correction would show
    return png;
}

TestPng Interlaced(TestPng png) {
    png.interlaced = true;
    return png;
}

// Starts 11, 48, 85 and, because 37 is odd, goes through all 256 byte values before it repeats, so
// a misplaced pixel shows up. Samples stay below 256, which lets AsBytes turn them into expected
// bytes without loss.
std::vector<uint16_t> Pattern(size_t count) {
    std::vector<uint16_t> samples(count);
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<uint16_t>((i * 37 + 11) % 256);
    return samples;
}

// Narrows each sample to 8 bits, so it gives true expected values only for 8-bit samples.
std::vector<uint8_t> AsBytes(const std::vector<uint16_t>& samples) {
    return {samples.begin(), samples.end()};
}

// Four RGB entries, so valid indices are 0 to 3; the failing index 5 below relies on that.
const std::vector<uint8_t> kFourColours = Bytes({10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3});

std::vector<ConversionCase> ConversionCases() {
    // 9 x 9 pixels are one more each way than the 8 x 8 block of PNG interlacing, so the passes
    // get uneven sizes.
    const std::vector<uint16_t> pattern = Pattern(9 * 9 * 4);
    return {
        {"1-bit grey", Png(0, 1, 2, {0, 1}), Bytes({0, 0, 0, 255, 255, 255, 255, 255})},
        {"1-bit grey, rows of ten pixels",
         Png(0, 1, 10, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0}),
         [] {
             // Ten 1-bit pixels take one byte and two bits, and the next row starts on a fresh
             // byte. A converter that ran on through the padding bits would shift the second row.
             std::vector<uint8_t> out;
             for (int v : {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0}) {
                 // A 1-bit sample covers the full range: 0 becomes 0 and 1 becomes 255. In the
                 // same way 2-bit levels are multiplied by 85 and 4-bit levels by 17.
                 const int g = v * 255;
                 for (int c : {g, g, g, 255}) out.push_back(static_cast<uint8_t>(c));
             }
             return out;
         }()},
        {"2-bit grey levels", Png(0, 2, 4, {0, 1, 2, 3}),
         Bytes({0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255})},
        {"4-bit grey", Png(0, 4, 3, {0, 1, 15}),
         Bytes({0, 0, 0, 255, 17, 17, 17, 255, 255, 255, 255, 255})},
        {"8-bit grey", Png(0, 8, 2, {0, 200}), Bytes({0, 0, 0, 255, 200, 200, 200, 255})},
        {"16-bit grey by its high byte", Png(0, 16, 2, {0xAB12, 0x00FF}),
         Bytes({0xAB, 0xAB, 0xAB, 255, 0, 0, 0, 255})},
        {"grey with tRNS stays opaque", WithTransparentColor(Png(0, 8, 2, {7, 9})),
         Bytes({7, 7, 7, 255, 9, 9, 9, 255})},
        {"RGB with tRNS stays opaque", WithTransparentColor(Png(2, 8, 2, {10, 20, 30, 40, 50, 60})),
         Bytes({10, 20, 30, 255, 40, 50, 60, 255})},
        {"16-bit RGB by the high bytes", Png(2, 16, 1, {0x1234, 0x5678, 0x9ABC}),
         Bytes({0x12, 0x56, 0x9A, 255})},
        {"palette with tRNS 0 and 128",
         WithPalette(Png(3, 2, 4, {0, 1, 2, 3}), kFourColours, Bytes({0, 128})),
         Bytes({10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255, 1, 2, 3, 255})},
        {"1-bit palette without tRNS",
         WithPalette(Png(3, 1, 3, {1, 0, 1}), Bytes({0, 0, 0, 9, 8, 7})),
         Bytes({9, 8, 7, 255, 0, 0, 0, 255, 9, 8, 7, 255})},
        {"4-bit palette", WithPalette(Png(3, 4, 2, {3, 2}), kFourColours, Bytes({5, 6, 7, 8})),
         Bytes({1, 2, 3, 8, 70, 80, 90, 7})},
        {"8-bit palette", WithPalette(Png(3, 8, 2, {2, 0}), kFourColours),
         Bytes({70, 80, 90, 255, 10, 20, 30, 255})},
        {"grey with alpha", Png(4, 8, 2, {50, 128, 255, 0}),
         Bytes({50, 50, 50, 128, 255, 255, 255, 0})},
        {"16-bit grey with alpha", Png(4, 16, 1, {0x3210, 0x8001}),
         Bytes({0x32, 0x32, 0x32, 0x80})},
        {"16-bit RGBA", Png(6, 16, 1, {0x1111, 0x2222, 0x3333, 0x4444}),
         Bytes({0x11, 0x22, 0x33, 0x44})},
        {"gAMA is not applied", WithGamma(Png(2, 8, 1, {10, 128, 240})),
         Bytes({10, 128, 240, 255})},
        {"interlaced RGBA", Interlaced(Png(6, 8, 9, pattern)), AsBytes(pattern)},
        {"interlaced 2-bit grey", Interlaced(Png(0, 2, 4, {0, 1, 2, 3, 3, 2, 1, 0})),
         Bytes({0,   0,   0,   255, 85,  85,  85,  255, 170, 170, 170, 255, 255, 255, 255, 255,
                255, 255, 255, 255, 170, 170, 170, 255, 85,  85,  85,  255, 0,   0,   0,   255})},
    };
}

// The conversion works in place, so type, depth and size are checked along with the pixels: a
// picture with RGBA bytes but its old colour type would be misread by the next step.
TEST(ConvertToRgba, GivesEachColourTypeAndDepthItsRgba) {
    for (const ConversionCase& c : ConversionCases()) {
        SCOPED_TRACE(c.name);
        PngPicture picture = Decode(c.png);
        ConvertToRgba(picture);
        EXPECT_EQ(picture.colorType, kPngRgba);
        EXPECT_EQ(picture.bitDepth, 8);
        EXPECT_EQ(picture.width, c.png.width);
        EXPECT_EQ(picture.height, c.png.height);
        EXPECT_EQ(picture.pixels, c.rgba);
    }
}

TEST(ConvertToRgba, PaletteIndexBeyondThePaletteFailsAndKeepsThePicture) {
    // Index 1 is valid and comes before the bad 5, so a conversion that overwrote the picture as
    // it went would already have changed it when the error is found.
    PngPicture picture = Decode(WithPalette(Png(3, 8, 2, {1, 5}), kFourColours));
    const std::vector<uint8_t> before = picture.pixels;
    try {
        ConvertToRgba(picture);
        // FAIL also returns from the test, so the checks after the catch run only when the error
        // was thrown.
        FAIL() << "no error";
    } catch (const PiconError& error) {
        EXPECT_STREQ(error.what(), "There is no such palette entry.");
    }
    EXPECT_EQ(picture.colorType, kPngPalette);
    EXPECT_EQ(picture.pixels, before);
}

// --- damaged and oversized files ---

uint32_t ReadBe32(const uint8_t* p) {
    // The bytes are widened before the shift; as a plain int, a first byte of 0x80 or more shifted
    // by 24 would not fit.
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The shifts are 24, 16, 8 and 0, so the highest byte comes first, as PNG stores its numbers.
void WriteBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Offset of the first chunk of this type in a PNG file.
size_t FindChunk(const std::vector<uint8_t>& png, const char* type) {
    // Chunks start after the 8-byte signature. Each has a 4-byte length, a 4-byte type, the data
    // and a 4-byte CRC, hence the step of 12 plus the length: IHDR with 13 data bytes at 8 puts
    // the next chunk at 33.
    for (size_t at = 8; at + 8 <= png.size(); at += 12 + ReadBe32(&png[at])) {
        if (std::equal(type, type + 4, png.begin() + static_cast<std::ptrdiff_t>(at) + 4))
            return at;
    }
    // Callers use the result as an offset straight away, so they must ask for a type that the file
    // holds.
    return std::string::npos;
}

// Changes only the size that the header claims; the image data stays that of the small picture.
// This tests the size limit without building a huge file.
std::vector<uint8_t> WithDeclaredSize(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
    const size_t ihdr = FindChunk(png, "IHDR");
    WriteBe32(&png[ihdr + 8], width);
    WriteBe32(&png[ihdr + 12], height);
    // The CRC covers the type and the 13 data bytes, 17 in all. It has to be renewed, or the file
    // would be damaged in a second way and the size would not be the only reason to refuse it.
    WriteBe32(&png[ihdr + 8 + 13], static_cast<uint32_t>(crc32(0, &png[ihdr + 4], 17)));
    return png;
}

// The file with one more chunk before IEND, its CRC right or wrong.
std::vector<uint8_t> WithChunk(std::vector<uint8_t> png, const char* type, const std::string& data,
                               bool goodCrc) {
    // Length and type take the first 8 bytes and the CRC the last 4.
    std::vector<uint8_t> chunk(8 + data.size() + 4);
    WriteBe32(&chunk[0], static_cast<uint32_t>(data.size()));
    std::copy(type, type + 4, chunk.begin() + 4);
    std::copy(data.begin(), data.end(), chunk.begin() + 8);
    // The CRC runs over type and data but not over the length field, so it starts at byte 4.
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, &chunk[4], static_cast<uInt>(4 + data.size())));
    // Flipping one bit is sure to give a CRC that differs from the right one.
    WriteBe32(&chunk[8 + data.size()], goodCrc ? crc : crc ^ 1);
    // The position is found before the insertion moves IEND, and IEND stays the last chunk.
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(FindChunk(png, "IEND")), chunk.begin(),
               chunk.end());
    return png;
}

TEST(DecodePng, ReadsPastChunksItDoesNotUse) {
    // The explicit length 10 keeps the text after the zero byte, which a string built from the
    // literal alone would drop. The small first letters of both types mark the chunks as
    // ancillary, so a reader may skip them.
    const std::vector<uint8_t> png =
        WithChunk(WithChunk(EncodeTestPng(Png(2, 8, 1, {1, 2, 3})), "tEXt",
                            std::string("Title\0Logo", 10), true),
                  "prVt", "private", true);
    PngPicture picture = DecodePng(png.data(), png.size());
    ConvertToRgba(picture);
    EXPECT_EQ(picture.pixels, Bytes({1, 2, 3, 255}));
}

TEST(DecodePng, RefusesDamagedAndOversizedFiles) {
    const std::vector<uint8_t> good = EncodeTestPng(Png(6, 8, 9, Pattern(9 * 9 * 4)));
    std::vector<uint8_t> badCrc = good;
    // Chunk data starts 8 bytes in, so this changes its second byte while the stored CRC stays as
    // it was.
    badCrc[FindChunk(badCrc, "IDAT") + 9] ^= 0x40;
    const std::string text = "not a picture";

    // Each case pairs the file with text that the error must contain. 8001 x 8000 is 64,008,000
    // pixels, just over the limit, while 70,000,000 x 1 breaks it through the width alone. The map
    // is sorted, so cases run in order of their names, not as listed.
    const std::map<std::string, std::pair<std::vector<uint8_t>, std::string>> cases = {
        {"not a PNG", {{text.begin(), text.end()}, ""}},
        {"empty file", {{}, ""}},
        {"truncated",
         {{good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)}, ""}},
        {"CRC error in the image data", {badCrc, ""}},
        {"CRC error in a text chunk",
         {WithChunk(good, "tEXt", std::string("Title\0Logo", 10), false), "CRC"}},
        {"more than 64 megapixels", {WithDeclaredSize(good, 8001, 8000), "64 megapixels"}},
        {"wider than any picon", {WithDeclaredSize(good, 70'000'000, 1), "64 megapixels"}},
    };
    for (const auto& [name, input] : cases) {
        SCOPED_TRACE(name);
        try {
            DecodePng(input.first.data(), input.first.size());
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const PiconError& error) {
            EXPECT_NE(std::string(error.what()), "");
            EXPECT_NE(std::string(error.what()).find(input.second), std::string::npos)
                << error.what();
        }
    }
}

TEST(DecodeJpeg, RefusesTruncatedAndOversizedFiles) {
    const std::vector<uint8_t> good = test::EncodeTestJpeg(64, 48);
    // Shows that the untouched file decodes, so the failures below come from the changes made to
    // it.
    EXPECT_EQ(DecodeJpeg(good.data(), good.size()).width, 64);

    // Only the frame header is patched: it then claims 9000 x 9000, or 81 million pixels, over
    // unchanged scan data.
    std::vector<uint8_t> huge = good;
    // Starts after the two-byte start marker. The bound keeps the last byte written, i + 8, inside
    // the file.
    for (size_t i = 2; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {  // SOF0: height and width follow
            huge[i + 5] = 0x23, huge[i + 6] = 0x28;    // 9000
            huge[i + 7] = 0x23, huge[i + 8] = 0x28;
            break;
        }
    }
    const std::vector<uint8_t> truncated(
        good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 2 / 3));
    for (const auto& [input, expected] :
         {std::pair{truncated, std::string()}, std::pair{huge, std::string("64 megapixels")}}) {
        try {
            DecodeJpeg(input.data(), input.size());
            ADD_FAILURE() << "no error";
        } catch (const PiconError& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

// --- resizing ---

TEST(ResizePng, AtItsOwnSizeChangesNothing) {
    std::vector<uint8_t> pixels(7 * 5 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 53 % 256);
    // Clears the alpha of every fourth pixel, at bytes 3, 19, 35 and so on, but leaves its colour.
    // A resize that weighted colours by alpha would turn these to black, so an unchanged size must
    // keep the pixels as they are.
    for (size_t i = 3; i < pixels.size(); i += 16) pixels[i] = 0;  // colour under full transparency
    const PngPicture source = Rgba(7, 5, pixels);
    const PngPicture same = ResizePng(source, 7, 5, 1);
    EXPECT_EQ(same.width, 7);
    EXPECT_EQ(same.height, 5);
    EXPECT_EQ(same.pixels, pixels);
}

struct ResizeCase {
    const char* name;
    PngPicture source;
    int width;
    int height;
    std::vector<uint8_t> expected;
};

TEST(ResizePng, AveragesTheAreaEachPixelCovers) {
    const std::vector<ResizeCase> cases = {
        {"2 x 2 blocks of grey",
         Rgba(4, 2,
              Bytes({0,   0,   0,   255, 100, 100, 100, 255, 10, 10, 10, 255, 30, 30, 30, 255,
                     200, 200, 200, 255, 40,  40,  40,  255, 50, 50, 50, 255, 70, 70, 70, 255})),
         2, 1, Bytes({85, 85, 85, 255, 40, 40, 40, 255})},
        {"alpha averaged too", Rgba(2, 1, Bytes({9, 9, 9, 0, 9, 9, 9, 255})), 1, 1,
         Bytes({9, 9, 9, 128})},
        // Red next to transparent black: the plain average would turn the edge dark red.
        {"edge of a logo across", Rgba(3, 1, Bytes({255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 0})),
         2, 1, Bytes({255, 0, 0, 255, 255, 0, 0, 85})},
        {"edge of a logo down", Rgba(1, 3, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 0, 255})), 1, 2,
         Bytes({0, 0, 0, 0, 0, 200, 0, 170})},
        {"fully transparent", Rgba(2, 2, Bytes({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 1, 1, 1, 0})),
         1, 1, Bytes({0, 0, 0, 0})},
        {"enlarged", Rgba(1, 1, Bytes({12, 34, 56, 78})), 3, 2,
         Bytes({12, 34, 56, 78, 12, 34, 56, 78, 12, 34, 56, 78,
                12, 34, 56, 78, 12, 34, 56, 78, 12, 34, 56, 78})},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PngPicture resized = ResizePng(c.source, c.width, c.height, 1);
        EXPECT_EQ(resized.width, c.width);
        EXPECT_EQ(resized.height, c.height);
        EXPECT_EQ(resized.pixels, c.expected);
    }
}

TEST(ResizePng, EdgeOfATransparentLogoFlattensWithoutADarkFringe) {
    // An opaque white-on-blue logo on a transparent black field, brought to picon size.
    PngPicture logo = MakeRgbaPicture(400, 240);
    for (int y = 0; y < 240; ++y) {
        for (int x = 100; x < 300; ++x) {
            uint8_t* p = logo.Row(y) + 4 * x;
            p[0] = 40, p[1] = 90, p[2] = 220, p[3] = 255;
        }
    }
    const PngPicture small = ResizePng(logo, 204, 126, 1);
    const std::vector<uint8_t> rgb = FlattenOnWhite(small);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        // Every pixel lies between the logo's blue and the white it is drawn on.
        EXPECT_GE(rgb[i], 40);
        EXPECT_GE(rgb[i + 1], 90);
        EXPECT_GE(rgb[i + 2], 220);
    }
}

// --- flattening and JPEG files ---

TEST(FlattenOnWhite, DrawsThePictureOnWhite) {
    // The values follow (colour * a + 255 * (255 - a) + 255) / 256, rounded down. At alpha 128,
    // colour 0 gives (32385 + 255) / 256 = 127, and 255 stays 255. Alpha 0 gives white and alpha
    // 255 returns the colour unchanged.
    const PngPicture picture = Rgba(3, 1, Bytes({255, 0, 0, 128, 10, 20, 30, 0, 1, 2, 3, 255}));
    EXPECT_EQ(FlattenOnWhite(picture), Bytes({255, 127, 127, 255, 255, 255, 1, 2, 3}));
}

TEST(FlattenOnWhite, InPlaceGivesTheSameColours) {
    // Every alpha with several colours, on a width that leaves pixels over after groups of four.
    PngPicture picture = MakeRgbaPicture(257, 3);
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        picture.pixels[i] = static_cast<uint8_t>(i * 13);
        picture.pixels[i + 1] = static_cast<uint8_t>(255 - i);
        picture.pixels[i + 2] = static_cast<uint8_t>(i / 4 % 2 ? 255 : 0);
        // The pixel number cut to a byte, so each run of 256 pixels goes through every alpha; the
        // 771 pixels make three full runs and three more.
        picture.pixels[i + 3] = static_cast<uint8_t>(i / 4);
    }
    const std::vector<uint8_t> rgb = FlattenOnWhite(picture);
    FlattenOnWhiteInPlace(picture);
    // The in-place form keeps four bytes per pixel and the other returns three, so two indices
    // walk side by side. The alpha left in place must be 255.
    for (size_t i = 0, j = 0; i < picture.pixels.size(); i += 4, j += 3) {
        ASSERT_EQ(picture.pixels[i], rgb[j]) << i;
        ASSERT_EQ(picture.pixels[i + 1], rgb[j + 1]) << i;
        ASSERT_EQ(picture.pixels[i + 2], rgb[j + 2]) << i;
        ASSERT_EQ(picture.pixels[i + 3], 255) << i;
    }
}

// The marker is the byte after 0xFF. The data leaves out the two length bytes and is empty for
// markers that have no length.
struct Segment {
    int marker;
    std::vector<uint8_t> data;
};

// The markers of a JPEG file in order, with their segment data; scan data is stepped over.
std::vector<Segment> JpegSegments(const std::vector<uint8_t>& jpeg) {
    std::vector<Segment> segments;
    size_t at = 0;
    while (at + 1 < jpeg.size()) {
        if (jpeg[at] != 0xFF) {
            ++at;  // entropy-coded data
            continue;
        }
        const int marker = jpeg[at + 1];
        // In scan data FF 00 stands for a plain FF byte, and FF FF is fill before a marker, so
        // neither is a segment. A restart marker is recorded only straight after a scan header;
        // later ones are passed over, because the last segment is then no longer 0xDA. One is
        // enough for a test that expects none.
        if (marker == 0x00 || marker == 0xFF ||
            (marker >= 0xD0 && marker <= 0xD7 && !segments.empty() &&
             segments.back().marker != 0xDA)) {
            ++at;
            continue;
        }
        // Start, end and restart markers stand alone. Reading a length after them would take bytes
        // of whatever follows.
        if (marker == 0xD8 || marker == 0xD9 || (marker >= 0xD0 && marker <= 0xD7)) {
            segments.push_back({marker, {}});
            at += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker, so a length of 17 means 15 data
        // bytes, from at + 4 up to at + 19, where the next marker starts.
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

// libjpeg scales its tables by 200 - 2 * quality percent from quality 50 up, which is 20 percent
// at 90. So 16 becomes (320 + 50) / 100 = 3 and 99 becomes 20. The lower bound 1 matters because a
// quantizer step cannot be 0.
std::vector<uint8_t> QualityNinety(const int* table) {
    std::vector<uint8_t> out;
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

// Fixes the quality at 90, so that two reference files of the same picture differ only by the DCT
// method.
std::vector<uint8_t> ReferenceJpeg(const std::vector<uint8_t>& rgb, int width, int height,
                                   J_DCT_METHOD dct) {
    return test::EncodeRgbJpeg(rgb, width, height, 90, dct);
}

PngPicture Gradient(int width, int height) {
    PngPicture picture = MakeRgbaPicture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture.Row(y) + 4 * x;
            p[0] = static_cast<uint8_t>(x * 7), p[1] = static_cast<uint8_t>(y * 5);
            // The left 8 columns are fully transparent but still hold colours, which must not show
            // in the JPEG: they come out white.
            p[2] = static_cast<uint8_t>((x ^ y) * 3), p[3] = static_cast<uint8_t>(x < 8 ? 0 : 255);
        }
    }
    return picture;
}

TEST(SavePngAsJpeg, WritesTheReceiversJpegParameters) {
    test::TempDir dir;
    const fs::path path = dir.path() / "0_0_0_C0_2F29_1_1B1C.jpg";
    // 37 x 21 is no multiple of the 16 x 16 units that halved chroma needs, so the encoder has to
    // fill up the right and bottom edges.
    SavePngAsJpeg(Gradient(37, 21), path.string());
    const std::vector<uint8_t> jpeg = test::ReadBytes(path);
    const std::vector<Segment> segments = JpegSegments(jpeg);

    // An assertion, since front and back below need a list that is not empty.
    ASSERT_GE(segments.size(), 3u);
    EXPECT_EQ(segments.front().marker, 0xD8);
    EXPECT_EQ(segments.back().marker, 0xD9);
    std::map<int, int> counts;
    for (const Segment& s : segments) counts[s.marker]++;
    EXPECT_EQ(counts[0xC0], 1) << "one baseline frame";
    EXPECT_EQ(counts[0xDA], 1) << "one sequential scan";
    // These would mean other frame types, arithmetic coding or restart intervals. Looking up a
    // marker that never came adds it with a count of 0.
    for (int other : {0xC1, 0xC2, 0xC3, 0xC9, 0xCA, 0xCC, 0xDD, 0xD0}) {
        EXPECT_EQ(counts[other], 0) << "marker " << std::hex << other;
    }

    for (const Segment& s : segments) {
        if (s.marker == 0xE0) {
            // JFIF version 1.1, no density unit, a 1 to 1 pixel ratio and no thumbnail.
            EXPECT_EQ(s.data, Bytes({'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}));
        } else if (s.marker == 0xC0) {
            // 8 bits per sample, height 21 before width 37, three components. The first is sampled
            // 2 x 2 and uses table 0; the other two are sampled 1 x 1 and share table 1.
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
            // One segment can hold several tables: an id byte, 16 counts, then as many values as
            // the counts add up to. The step is therefore known only after summing; for id 0x00
            // the sum is 12, so the next table is 29 bytes on. An unknown id makes at() throw and
            // fails the test.
            for (size_t at = 0; at < s.data.size();) {
                const std::vector<uint8_t> bits(
                    s.data.begin() + static_cast<std::ptrdiff_t>(at + 1),
                    s.data.begin() + static_cast<std::ptrdiff_t>(at + 17));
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
    const std::vector<uint8_t> rgb = FlattenOnWhite(Gradient(37, 21));
    EXPECT_EQ(jpeg, ReferenceJpeg(rgb, 37, 21, JDCT_FLOAT));
    // Proves that this picture tells the two methods apart; otherwise the match above would say
    // nothing about the DCT.
    EXPECT_NE(jpeg, ReferenceJpeg(rgb, 37, 21, JDCT_ISLOW));
}

TEST(SavePngAsJpeg, MissingFolderFailsAndCreatesNothing) {
    test::TempDir dir;
    const fs::path path = dir.path() / "missing" / "a.jpg";
    try {
        SavePngAsJpeg(Gradient(4, 4), path.string());
        FAIL() << "no error";
    } catch (const PiconError& error) {
        // Compares the whole message, including the path in quotes and the usual system text for a
        // missing folder.
        EXPECT_EQ(std::string(error.what()),
                  "Cannot create file \"" + path.string() + "\". No such file or directory");
    }
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST(SavePngAsJpeg, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    const fs::path path = dir.path() / "a.jpg";
    test::WriteBytes(path, Bytes({1, 2, 3}));
    SavePngAsJpeg(Gradient(16, 16), path.string());
    // The temporary byte vector lives until the end of the full expression, so its pointer is
    // valid during the decoding.
    EXPECT_EQ(DecodeJpeg(test::ReadBytes(path).data(), fs::file_size(path)).width, 16);
    // Counts the folder's entries: only the target itself may be there.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ResizeJpegFile, BringsEverySizeToTheRecommendedOne) {
    test::TempDir dir;
    // One size above the target, one below it with other proportions, and one that already
    // matches.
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

        // Comes after the target has been written, since it overwrites the source. Reading and
        // writing the same path works only if the source is no longer needed once the result
        // replaces it.
        ResizeJpegFile(source.string(), source.string());  // in place
        bytes = test::ReadBytes(source);
        image = DecodeJpeg(bytes.data(), bytes.size());
        EXPECT_EQ(image.width, 204);
        EXPECT_EQ(image.height, 126);
    }
}

TEST(ResizeJpegFile, DamagedSourceWritesNothing) {
    test::TempDir dir;
    const fs::path source = dir.path() / "source.jpg";
    const fs::path target = dir.path() / "target.jpg";
    std::vector<uint8_t> bytes = test::EncodeTestJpeg(220, 132);
    // Half a file still begins like a JPEG, so the fault lies in the missing rest, and the target
    // must not appear even in part.
    bytes.resize(bytes.size() / 2);
    test::WriteBytes(source, bytes);
    EXPECT_THROW(ResizeJpegFile(source.string(), target.string()), PiconError);
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace picon
