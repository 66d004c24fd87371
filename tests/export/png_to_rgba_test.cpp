/*
 * Takes small pictures through the whole path from samples to RGBA: EncodeTestPng writes the file,
 * DecodePng reads it and ConvertToRgba turns the result into four bytes per pixel. A wrong byte in
 * a case can therefore come from any of these steps. The cases are built by wrappers that take a
 * TestPng by value and return it changed, so that they can be nested. A separate test calls
 * ConvertToRgba directly to see what a failed conversion leaves behind.
 */
#include "export/png_to_rgba.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/picon_error.h"
#include "picture_cases.h"

namespace picon {
namespace {

using namespace test;  // the test pictures and the cases built from them

// The expected bytes run row by row as red, green, blue, alpha. Colours are not multiplied by
// alpha: a fully transparent palette pixel is still expected as 10, 20, 30, 0.
struct ConversionCase {
    const char* name;
    TestPng png;
    std::vector<uint8_t> rgba;
};

// The palette has three bytes per entry, alpha one. Alpha may be shorter than the palette, and
// entries past its end are opaque: with alphas 0 and 128 for four colours, entries 2 and 3 come
// out with 255.
TestPng WithPalette(TestPng png, std::vector<uint8_t> palette, std::vector<uint8_t> alpha = {}) {
    png.palette = std::move(palette);
    png.paletteAlpha = std::move(alpha);
    return png;
}

TestPng WithGamma(TestPng png) {
    png.gamma = 1.0;  // far from the usual 1/2.2, so that a correction would show
    return png;
}

// Interlacing changes the order in which the file stores the pixels, not the picture, so the
// expected bytes are those of the plain form.
TestPng Interlaced(TestPng png) {
    png.interlaced = true;
    return png;
}

// Narrows each sample to a byte, which loses nothing only for samples up to 255; Pattern keeps to
// that with its remainder by 256.
std::vector<uint8_t> AsBytes(const std::vector<uint16_t>& samples) {
    return {samples.begin(), samples.end()};
}

// Entries 0 to 3 are (10, 20, 30), (40, 50, 60), (70, 80, 90) and (1, 2, 3); index 4 and above lie
// beyond the palette.
const std::vector<uint8_t> kFourColours = Bytes({10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3});

// Grey of fewer than 8 bits is spread over the full range: a 2-bit sample counts 85 per step, so 2
// gives 170, and a 4-bit one 17. A 16-bit sample keeps its high byte, so 0x00FF gives 0. The tRNS
// colour is still compared at full depth: 1, 2, 3 and 1, 2, 4 both come out black, but only the
// first is transparent.
std::vector<ConversionCase> ConversionCases() {
    // 9 x 9 pixels of four samples. Interlacing works in blocks of 8 x 8, so the ninth column and
    // row make it handle incomplete blocks.
    const std::vector<uint16_t> pattern = Pattern(9 * 9 * 4);
    return {
        {"1-bit grey", Png(0, 1, 2, {0, 1}), Bytes({0, 0, 0, 255, 255, 255, 255, 255})},
        {"1-bit grey, rows of ten pixels",
         Png(0, 1, 10, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0}),
         [] {
             std::vector<uint8_t> out;
             // Ten 1-bit pixels fill one byte and two bits of the next. The second row starts on a
             // new byte, so reading on through the six padding bits would shift all of its pixels.
             for (int v : {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0}) {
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
        // The tRNS colour (that of the first pixel here) is transparent, its colour kept.
        {"grey with tRNS", WithTransparentColor(Png(0, 8, 3, {7, 9, 7})),
         Bytes({7, 7, 7, 0, 9, 9, 9, 255, 7, 7, 7, 0})},
        {"2-bit grey with tRNS", WithTransparentColor(Png(0, 2, 4, {1, 0, 1, 3})),
         Bytes({85, 85, 85, 0, 0, 0, 0, 255, 85, 85, 85, 0, 255, 255, 255, 255})},
        {"RGB with tRNS", WithTransparentColor(Png(2, 8, 3, {10, 20, 30, 10, 20, 31, 10, 20, 30})),
         Bytes({10, 20, 30, 0, 10, 20, 31, 255, 10, 20, 30, 0})},
        // Samples that share the tRNS colour's high byte but not its low byte stay opaque.
        {"16-bit grey with tRNS", WithTransparentColor(Png(0, 16, 3, {0x1234, 0x1235, 0x1234})),
         Bytes({0x12, 0x12, 0x12, 0, 0x12, 0x12, 0x12, 255, 0x12, 0x12, 0x12, 0})},
        {"16-bit RGB with tRNS",
         WithTransparentColor(Png(2, 16, 2, {0x1234, 0x5678, 0x9ABC, 0x1234, 0x5678, 0x9ABD})),
         Bytes({0x12, 0x56, 0x9A, 0, 0x12, 0x56, 0x9A, 255})},
        {"interlaced 16-bit RGB with tRNS",
         WithTransparentColor(Interlaced(
             Png(2, 16, 3, {1, 2, 3, 1, 2, 4, 1, 2, 3, 0x0102, 2, 3, 1, 2, 3, 1, 0x0202, 3}))),
         Bytes({0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 1, 0, 0, 255, 0, 0, 0, 0, 0, 2, 0, 255})},
        {"16-bit RGB by the high bytes", Png(2, 16, 1, {0x1234, 0x5678, 0x9ABC}),
         Bytes({0x12, 0x56, 0x9A, 255})},
        {"palette with tRNS 0 and 128",
         WithPalette(Png(3, 2, 4, {0, 1, 2, 3}), kFourColours, Bytes({0, 128})),
         Bytes({10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255, 1, 2, 3, 255})},
        {"1-bit palette without tRNS",
         WithPalette(Png(3, 1, 3, {1, 0, 1}), Bytes({0, 0, 0, 9, 8, 7})),
         Bytes({9, 8, 7, 255, 0, 0, 0, 255, 9, 8, 7, 255})},
        // Ten pixels in two bytes: every index comes from the packed row, none from past it.
        {"1-bit palette, ten wide",
         WithPalette(Png(3, 1, 10, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}), Bytes({0, 0, 0, 9, 8, 7})),
         [] {
             std::vector<uint8_t> out;
             for (int v : {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}) {
                 // Multiplying by the index picks the palette entry: 1 gives 9, 8, 7 and 0 gives
                 // black, both opaque.
                 for (int c : {9 * v, 8 * v, 7 * v, 255}) out.push_back(static_cast<uint8_t>(c));
             }
             return out;
         }()},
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

TEST(ConvertToRgba, GivesEachColourTypeAndDepthItsRgba) {
    for (const ConversionCase& c : ConversionCases()) {
        SCOPED_TRACE(c.name);
        const RgbaPicture picture = ToRgba(Decode(c.png));
        // Png works out the height from the number of samples, so a case with 18 RGB samples at
        // width 3 must come back 2 rows high.
        EXPECT_EQ(picture.width, c.png.width);
        EXPECT_EQ(picture.height, c.png.height);
        EXPECT_EQ(picture.pixels, c.rgba);
    }
}

TEST(ConvertToRgba, PaletteIndexBeyondThePaletteFailsAndKeepsThePicture) {
    // Index 1 exists and 5 does not, so the bad index comes only after a pixel that can be
    // converted.
    PngPicture picture = Decode(WithPalette(Png(3, 8, 2, {1, 5}), kFourColours));
    const std::vector<uint8_t> before = picture.pixels;
    try {
        RgbaPicture rgba;
        // Called directly because the ToRgba helper takes its picture by value: a change made
        // before the error would then happen to a copy, and the checks at the end could not see
        // it.
        ConvertToRgba(picture, rgba);
        FAIL() << "no error";
    } catch (const PiconError& error) {
        EXPECT_STREQ(error.what(), "There is no such palette entry.");
    }
    // After the error the source must still be a palette picture with the same indices, not one
    // that is partly converted.
    EXPECT_EQ(picture.colorType, kPngPalette);
    EXPECT_EQ(picture.pixels, before);
}

}  // namespace
}  // namespace picon
