#pragma once
// The pictures the export works on and their size limits.

#include <cstdint>
#include <string>
#include <vector>

#include "base/picture_format.h"  // the extension rule goes with the pictures

namespace picon {

// PNG colour types.
enum : int {
    kPngGrey = 0,
    kPngRgb = 2,
    kPngPalette = 3,
    kPngGreyAlpha = 4,
    kPngRgba = 6,
};

// Pictures that declare more pixels than this are refused before any pixel memory is taken.
inline constexpr int64_t kMaxPicturePixels = 64'000'000;

// The recommended picon size of the receiver.
inline constexpr int32_t kSparkPiconWidth = 204;
inline constexpr int32_t kSparkPiconHeight = 126;

struct PngColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// The tRNS colour of a grey or RGB picture: samples in the file's bit depth (0 to 65535 for
// 16 bits), grey for colour type 0, red, green and blue for colour type 2.
struct PngKeyColor {
    uint16_t grey = 0;
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
};

// A picture as read from a PNG file, for ConvertToRgba to make an RgbaPicture of. Rows run from the
// top with interlacing undone. Samples of 1, 2 and 4 bits stay packed, the leftmost pixel in the
// most significant bits; 16-bit samples are held by their high byte, so such rows store 8 bits per
// sample. Alpha of colour types 4 and 6 is interleaved with the colour, as in the file.
//
// What a decoder supplies for the tRNS chunk: hasTransparency, and then for a palette picture
// `transparency`; for a grey or RGB picture `keyColor`, and when it has 16 bits per sample
// also `lowBytes`, so that ConvertToRgba finds the transparent colour on the full sample.
struct PngPicture {
    int32_t width = 0;
    int32_t height = 0;
    int colorType = kPngRgba;
    int bitDepth = 8;  // as the file declares it
    size_t rowBytes = 0;
    std::vector<uint8_t> pixels;
    std::vector<PngColor> palette;
    bool hasTransparency = false;       // the file has a tRNS chunk
    std::vector<uint8_t> transparency;  // palette pictures: one alpha byte per entry
    PngKeyColor keyColor;               // grey and RGB pictures: the transparent colour
    // 16-bit grey and RGB pictures with a tRNS chunk: the low byte of every sample, laid out
    // as `pixels` holds the high bytes; empty otherwise.
    std::vector<uint8_t> lowBytes;

    // Bits per sample as stored in pixels.
    int StoredDepth() const { return bitDepth == 16 ? 8 : bitDepth; }
    uint8_t* Row(int32_t y) { return pixels.data() + static_cast<size_t>(y) * rowBytes; }
    const uint8_t* Row(int32_t y) const {
        return pixels.data() + static_cast<size_t>(y) * rowBytes;
    }
};

// The picture the export works on once it is decoded: 8-bit RGBA (red, green, blue, alpha,
// the colour not premultiplied), rows from the top, four bytes a pixel without padding.
struct RgbaPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;

    size_t RowBytes() const { return static_cast<size_t>(width) * 4; }
    uint8_t* Row(int32_t y) { return pixels.data() + static_cast<size_t>(y) * RowBytes(); }
    const uint8_t* Row(int32_t y) const {
        return pixels.data() + static_cast<size_t>(y) * RowBytes();
    }
};

// A decoded JPEG as RGB bytes, rows from the top without padding.
struct RgbImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// A blank RGBA picture, every byte zero.
RgbaPicture MakeRgbaPicture(int32_t width, int32_t height);

// Gives the picture this size, keeping its pixel memory where it can; the pixels' content is
// left as it happens to be. Throws PiconError for a size CheckPictureSize refuses.
void ShapeRgba(RgbaPicture& picture, int32_t width, int32_t height);

// Readies a picture a PNG decoder is about to fill: the header's size, colour type and bit
// depth, and none of an earlier picture's palette or transparency. Rows and pixels are the
// decoder's to set, as their layout depends on how it stores 16-bit samples.
void StartDecodedPicture(PngPicture& picture, uint32_t width, uint32_t height, int colorType,
                         int bitDepth);

// Throws PiconError for a size of 0 or less or of more than kMaxPicturePixels.
void CheckPictureSize(int32_t width, int32_t height);

// Throws the PiconError that names a picture larger than kMaxPicturePixels.
[[noreturn]] void ThrowTooLarge(uint64_t width, uint64_t height);

}  // namespace picon
