#pragma once
// Small pictures written by the tests themselves with libpng and libjpeg.

#include <cstdint>
// clang-format off
#include <cstdio>  // before jpeglib.h, which uses FILE and size_t
#include <jpeglib.h>
// clang-format on
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace picon::test {

struct TestPng {
    int width = 1;
    int height = 1;
    int colorType = 6;
    int bitDepth = 8;
    bool interlaced = false;
    // One value per sample, row by row, unpacked; 16-bit pictures take the full 16-bit value.
    std::vector<uint16_t> samples;
    std::vector<uint8_t> palette;       // red, green, blue per entry
    std::vector<uint8_t> paletteAlpha;  // tRNS of a palette picture
    bool transparentColor = false;      // tRNS of a grey or RGB picture: the colour of sample 0
    double gamma = 0;                   // a gAMA chunk with this file gamma when not 0
};

std::vector<uint8_t> EncodeTestPng(const TestPng& png);

// A w x h RGBA picture whose pixels are filled by fn(x, y, rgba).
template <class Fn>
TestPng RgbaPng(int width, int height, Fn fn) {
    TestPng png;
    png.width = width;
    png.height = height;
    png.samples.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            fn(x, y, &png.samples[(static_cast<size_t>(y) * width + x) * 4]);
    }
    return png;
}

// A baseline JPEG of a w x h colour gradient at the libjpeg defaults.
// RGB rows encoded by libjpeg at this quality and DCT, its other settings left at their
// defaults (quality 75 and the integer DCT are libjpeg's own defaults).
std::vector<uint8_t> EncodeRgbJpeg(const std::vector<uint8_t>& rgb, int width, int height,
                                   int quality = 75, J_DCT_METHOD dct = JDCT_ISLOW);
std::vector<uint8_t> EncodeTestJpeg(int width, int height);

}  // namespace picon::test
