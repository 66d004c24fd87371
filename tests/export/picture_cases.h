#pragma once
// Small pictures the export's unit tests build their cases from.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "export/flatten.h"
#include "export/picture.h"
#include "export/png_reader.h"
#include "export/png_to_rgba.h"
#include "tests/support/test_pictures.h"

namespace picon::test {

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

// The picture libpng writes for `png`, decoded again.
inline PngPicture Decode(const TestPng& png) {
    const std::vector<uint8_t> bytes = EncodeTestPng(png);
    return DecodePng(bytes.data(), bytes.size());
}

// The RGBA picture the export makes of a decoded one.
inline RgbaPicture ToRgba(PngPicture picture) {
    RgbaPicture rgba;
    ConvertToRgba(picture, rgba);
    return rgba;
}

// The RGB bytes of the picture flattened on white, as the receiver's JPEG gets them.
inline std::vector<uint8_t> FlattenedRgb(RgbaPicture picture) {
    FlattenInPlace(picture, 255);
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < picture.pixels.size(); i += 4)
        rgb.insert(rgb.end(), picture.pixels.begin() + static_cast<std::ptrdiff_t>(i),
                   picture.pixels.begin() + static_cast<std::ptrdiff_t>(i + 3));
    return rgb;
}

// An RGBA picture with these pixel bytes.
inline RgbaPicture Rgba(int width, int height, const std::vector<uint8_t>& pixels) {
    RgbaPicture picture = MakeRgbaPicture(width, height);
    picture.pixels = pixels;
    return picture;
}

// A PNG of colour type `type` and bit depth `depth`, `width` pixels wide, as tall as the
// samples make it.
inline TestPng Png(int type, int depth, int width, std::vector<uint16_t> samples) {
    TestPng png;
    png.colorType = type;
    png.bitDepth = depth;
    png.width = width;
    const size_t channels = type == 0 || type == 3 ? 1 : type == 4 ? 2 : type == 2 ? 3 : 4;
    png.height = static_cast<int>(samples.size() / channels / width);
    png.samples = std::move(samples);
    return png;
}

// The picture with a tRNS chunk naming the colour of its first pixel as transparent.
inline TestPng WithTransparentColor(TestPng png) {
    const size_t samples = png.colorType == kPngRgb ? 3 : 1;
    png.transparentColor.assign(png.samples.begin(), png.samples.begin() + samples);
    return png;
}

// Samples that differ from their neighbours, for pictures whose every byte counts.
inline std::vector<uint16_t> Pattern(size_t count) {
    std::vector<uint16_t> samples(count);
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<uint16_t>((i * 37 + 11) % 256);
    return samples;
}

}  // namespace picon::test
