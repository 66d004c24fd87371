/*
 * Feeds DecodePng small PNG files held in memory and checks the decoded fields or the PiconError
 * that comes out. The files start from EncodeTestPng; the helpers then patch their bytes, finding
 * the place by walking the chunks. A patch either renews the checksum or leaves it wrong on
 * purpose, which decides the error a case can reach.
 */
#include "export/png_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/picon_error.h"
#include "export/png_to_rgba.h"
#include "picture_cases.h"

namespace picon {
namespace {

using namespace test;  // the test pictures and the cases built from them

// PNG stores its integers high byte first. Each byte is widened to uint32_t before the shift,
// since a byte of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t ReadBe32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The shifts run 24, 16, 8, 0, so 8001 (0x1F41) is written as 00 00 1F 41.
void WriteBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Offset of the first chunk of this type in a PNG file.
size_t FindChunk(const std::vector<uint8_t>& png, const char* type) {
    // The chunks follow the 8-byte signature. Each is a 4-byte length, a 4-byte type, the data and
    // a 4-byte CRC, so the step is 12 plus the length: IHDR at 8 with 13 data bytes puts the next
    // chunk at 33.
    for (size_t at = 8; at + 8 <= png.size(); at += 12 + ReadBe32(&png[at])) {
        if (std::equal(type, type + 4, png.begin() + static_cast<std::ptrdiff_t>(at) + 4))
            return at;
    }
    // The helpers and tests here use the result as an offset without testing for this value, so
    // they may ask only for chunks the file has; IHDR, IDAT and IEND are in every valid PNG.
    return std::string::npos;
}

// Changes the size in the header and leaves the image data alone. The CRC covers the 4 type bytes
// and 13 data bytes, hence 17, and is stored right after them; it has to be renewed, or the file
// could be refused for its checksum before its size is looked at.
std::vector<uint8_t> WithDeclaredSize(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
    const size_t ihdr = FindChunk(png, "IHDR");
    WriteBe32(&png[ihdr + 8], width);
    WriteBe32(&png[ihdr + 12], height);
    WriteBe32(&png[ihdr + 8 + 13], static_cast<uint32_t>(crc32(0, &png[ihdr + 4], 17)));
    return png;
}

// The file with one more chunk before IEND, its CRC right or wrong.
std::vector<uint8_t> WithChunk(std::vector<uint8_t> png, const char* type, const std::string& data,
                               bool goodCrc) {
    std::string chunk = PngChunk(type, data);
    // A chunk ends with its CRC, so flipping a bit of the last byte spoils the checksum alone and
    // keeps the length and data intact.
    if (!goodCrc) chunk.back() = static_cast<char>(chunk.back() ^ 1);
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(FindChunk(png, "IEND")), chunk.begin(),
               chunk.end());
    return png;
}

TEST(DecodePng, ReadsPastChunksItDoesNotUse) {
    // The length 10 is given because the text holds a zero byte: 5 letters, the zero, 4 letters.
    // Without it the string would end after "Title".
    const std::vector<uint8_t> png =
        WithChunk(WithChunk(EncodeTestPng(Png(2, 8, 1, {1, 2, 3})), "tEXt",
                            std::string("Title\0Logo", 10), true),
                  "prVt", "private", true);
    EXPECT_EQ(ToRgba(DecodePng(png.data(), png.size())).pixels, Bytes({1, 2, 3, 255}));
}

// What another decoder must supply as well: the tRNS colour as the file gives it, and for a
// 16-bit picture the low bytes beside the high bytes the rows hold.
TEST(DecodePng, GivesTheTransparentColourOfGreyAndRgbPictures) {
    const TestPng rgb16 =
        WithTransparentColor(Png(2, 16, 2, {0x1234, 0x5678, 0x9ABC, 0xFFFF, 0x0001, 0x8000}));
    PngPicture picture = Decode(rgb16);
    EXPECT_TRUE(picture.hasTransparency);
    EXPECT_EQ(picture.keyColor.red, 0x1234);
    EXPECT_EQ(picture.keyColor.green, 0x5678);
    EXPECT_EQ(picture.keyColor.blue, 0x9ABC);
    // Two pixels of three samples take 6 bytes a row, not 12, because the low bytes are kept apart
    // in lowBytes.
    EXPECT_EQ(picture.rowBytes, 6u);
    EXPECT_EQ(picture.pixels, Bytes({0x12, 0x56, 0x9A, 0xFF, 0x00, 0x80}));
    EXPECT_EQ(picture.lowBytes, Bytes({0x34, 0x78, 0xBC, 0xFF, 0x01, 0x00}));

    const TestPng grey2 = WithTransparentColor(Png(0, 2, 3, {2, 1, 0}));
    picture = Decode(grey2);
    EXPECT_TRUE(picture.hasTransparency);
    // The key is the sample as stored, 2 on the 2-bit scale, not the 170 it becomes in RGBA.
    EXPECT_EQ(picture.keyColor.grey, 2);
    EXPECT_TRUE(picture.lowBytes.empty());

    // Without tRNS a 16-bit picture keeps only its high bytes, as before.
    picture = Decode(Png(0, 16, 2, {0x1234, 0xABCD}));
    EXPECT_FALSE(picture.hasTransparency);
    EXPECT_EQ(picture.pixels, Bytes({0x12, 0xAB}));
    EXPECT_TRUE(picture.lowBytes.empty());
}

TEST(DecodePng, RefusesDamagedAndOversizedFiles) {
    const std::vector<uint8_t> good = EncodeTestPng(Png(6, 8, 9, Pattern(9 * 9 * 4)));
    std::vector<uint8_t> badCrc = good;
    // The chunk's data starts 8 bytes in, so this alters its second data byte while the stored CRC
    // stays as it was.
    badCrc[FindChunk(badCrc, "IDAT") + 9] ^= 0x40;
    const std::string text = "not a picture";

    // Each case pairs the bytes of a file with a piece of text that the error message has to
    // contain.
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
            // For the empty file the size is 0 and data() may be a null pointer, so this must end
            // in a PiconError too.
            DecodePng(input.first.data(), input.first.size());
            ADD_FAILURE() << "no error";
        } catch (const PiconError& error) {
            EXPECT_NE(std::string(error.what()), "");
            EXPECT_NE(std::string(error.what()).find(input.second), std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
}  // namespace picon
