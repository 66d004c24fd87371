#include "export/png_to_rgba.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "base/picon_error.h"

namespace picon {

namespace {

// Palette pictures, the usual kind after RGBA: each index looked up in a table of the RGBA
// bytes of the entries.
void ConvertPalette(const PngPicture& picture, RgbaPicture& rgba) {
    const size_t entries = std::min<size_t>(picture.palette.size(), 256);
    uint8_t table[256][4] = {};
    for (size_t i = 0; i < entries; ++i) {
        const PngColor& color = picture.palette[i];
        table[i][0] = color.red;
        table[i][1] = color.green;
        table[i][2] = color.blue;
        table[i][3] = i < picture.transparency.size() ? picture.transparency[i] : 255;
    }
    const int depth = picture.StoredDepth();
    const unsigned mask = (1u << depth) - 1;
    const size_t width = static_cast<size_t>(picture.width);
    for (int32_t y = 0; y < picture.height; ++y) {
        const uint8_t* in = picture.Row(y);
        uint8_t* out = rgba.Row(y);
        if (depth == 8) {
            // The row's largest index first, in a loop the compiler makes SIMD, so that the
            // lookups go without a branch.
            uint8_t largest = 0;
            for (size_t x = 0; x < width; ++x) largest = std::max(largest, in[x]);
            if (largest >= entries) throw PiconError("There is no such palette entry.");
            for (size_t x = 0; x < width; ++x) std::memcpy(out + 4 * x, table[in[x]], 4);
            continue;
        }
        for (size_t x = 0; x < width; ++x, out += 4) {
            const size_t bit = x * depth;
            const unsigned index = (in[bit / 8] >> (8 - depth - bit % 8)) & mask;
            if (index >= entries) throw PiconError("There is no such palette entry.");
            std::memcpy(out, table[index], 4);
        }
    }
}

void ConvertOthers(const PngPicture& picture, RgbaPicture& rgba);

}  // namespace

void ConvertToRgba(PngPicture& picture, RgbaPicture& rgba) {
    if (picture.colorType == kPngRgba && picture.bitDepth == 8 &&
        picture.rowBytes == static_cast<size_t>(picture.width) * 4) {
        // Already the export's form: the memory changes hands, the picture's takes rgba's.
        CheckPictureSize(picture.width, picture.height);
        rgba.width = picture.width;
        rgba.height = picture.height;
        std::swap(rgba.pixels, picture.pixels);
        rgba.pixels.resize(rgba.RowBytes() * static_cast<size_t>(rgba.height));
        return;
    }
    ShapeRgba(rgba, picture.width, picture.height);  // every pixel is written below
    if (picture.colorType == kPngPalette) {
        ConvertPalette(picture, rgba);
    } else {
        ConvertOthers(picture, rgba);
    }
}

namespace {

// Grey, RGB, grey with alpha, and 16-bit pictures of every kind.
// 8-bit RGB, the usual kind without alpha: each pixel opaque but for the tRNS colour.
void ConvertRgb8(const PngPicture& picture, RgbaPicture& rgba) {
    const bool keyed = picture.hasTransparency;
    const PngKeyColor& key = picture.keyColor;
    for (int32_t y = 0; y < picture.height; ++y) {
        const uint8_t* in = picture.Row(y);
        uint8_t* out = rgba.Row(y);
        for (int32_t x = 0; x < picture.width; ++x, in += 3, out += 4) {
            std::memcpy(out, in, 3);
            out[3] = keyed && in[0] == key.red && in[1] == key.green && in[2] == key.blue ? 0 : 255;
        }
    }
}

void ConvertOthers(const PngPicture& picture, RgbaPicture& rgba) {
    if (picture.colorType == kPngRgb && picture.bitDepth == 8) {
        ConvertRgb8(picture, rgba);
        return;
    }
    const int depth = picture.StoredDepth();
    const unsigned mask = (1u << depth) - 1;
    // Sample x of a row of packed or whole bytes, leftmost pixel in the high bits.
    auto sample = [depth, mask](const uint8_t* row, int32_t x) -> unsigned {
        if (depth == 8) return row[x];
        const size_t bit = static_cast<size_t>(x) * depth;
        return (row[bit / 8] >> (8 - depth - bit % 8)) & mask;
    };

    // The tRNS colour of a grey or RGB picture is transparent; 16-bit samples are compared
    // whole, their low bytes beside the high bytes the rows hold.
    const bool keyed =
        picture.hasTransparency && (picture.colorType == kPngGrey || picture.colorType == kPngRgb);
    const bool wide = keyed && picture.bitDepth == 16;
    if (wide && picture.lowBytes.size() != picture.pixels.size()) {
        throw PiconError("The 16-bit picture lacks the low bytes its tRNS colour is found by.");
    }
    const PngKeyColor& key = picture.keyColor;
    // Sample i of a row as the file has it: whole 16 bits for a keyed 16-bit picture.
    auto full = [&](const uint8_t* row, const uint8_t* low, size_t i) -> unsigned {
        return wide ? (unsigned{row[i]} << 8 | low[i]) : unsigned{row[i]};
    };

    for (int32_t y = 0; y < picture.height; ++y) {
        const uint8_t* in = picture.Row(y);
        const uint8_t* low =
            wide ? picture.lowBytes.data() + static_cast<size_t>(y) * picture.rowBytes : nullptr;
        uint8_t* out = rgba.Row(y);
        for (int32_t x = 0; x < picture.width; ++x, out += 4) {
            switch (picture.colorType) {
                case kPngGrey: {
                    // 255, 85, 17 and 1 map the largest sample of each depth onto 255.
                    const auto grey = static_cast<uint8_t>(sample(in, x) * (255 / mask));
                    out[0] = out[1] = out[2] = grey;
                    const unsigned value =
                        depth == 8 ? full(in, low, static_cast<size_t>(x)) : sample(in, x);
                    out[3] = keyed && value == key.grey ? 0 : 255;
                    break;
                }
                case kPngRgb: {
                    const size_t i = 3 * static_cast<size_t>(x);
                    std::memcpy(out, in + i, 3);
                    out[3] = keyed && full(in, low, i) == key.red &&
                                     full(in, low, i + 1) == key.green &&
                                     full(in, low, i + 2) == key.blue
                                 ? 0
                                 : 255;
                    break;
                }
                case kPngGreyAlpha:
                    out[0] = out[1] = out[2] = in[2 * static_cast<size_t>(x)];
                    out[3] = in[2 * static_cast<size_t>(x) + 1];
                    break;
                case kPngRgba:
                    std::memcpy(out, in + 4 * static_cast<size_t>(x), 4);
                    break;
                default:
                    throw PiconError("The PNG colour type " + std::to_string(picture.colorType) +
                                     " is not known.");
            }
        }
    }
}

}  // namespace

}  // namespace picon
