#pragma once
// The pictures the tests, the fuzz seeds and the benchmarks make for themselves: PNG files
// written by libpng from samples, JPEG files written by libjpeg, and PNG files built chunk by
// chunk, for the damaged ones libpng would refuse to write. Nothing here uses the program's
// own encoders, so a fault there cannot hide in the pictures that test it.

#include <cstdint>
// clang-format off
#include <cstdio>  // before jpeglib.h, which uses FILE and size_t
#include <jpeglib.h>
// clang-format on
#include <string>
#include <vector>

namespace picon::test {

// ---- PNG through libpng ---------------------------------------------------------------------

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
    // tRNS of a grey or RGB picture: the transparent colour's samples (one for grey, three for
    // RGB); none when empty.
    std::vector<uint16_t> transparentColor;
    double gamma = 0;  // a gAMA chunk with this file gamma when not 0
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

// The samples of rows stored as the PNG standard packs them (`rowBytes` bytes per row, 16-bit
// samples big-endian), for pictures described by their bytes.
std::vector<uint16_t> UnpackSamples(const std::vector<uint8_t>& rows, int width, int height,
                                    int channels, int bitDepth);

// ---- JPEG through libjpeg -------------------------------------------------------------------

struct TestJpeg {
    int width = 1;
    int height = 1;
    int components = 3;            // 1 grey, 3 RGB
    std::vector<uint8_t> samples;  // row by row, `components` per pixel
    int quality = 75;              // 75 and the integer DCT are libjpeg's own defaults
    J_DCT_METHOD dct = JDCT_ISLOW;
    bool progressive = false;
    bool arithmetic = false;
    int restartRows = 0;
    int hSampling = 2;  // luminance sampling factors of a colour picture; 1 x 1 gives 4:4:4
    int vSampling = 2;
};

std::vector<uint8_t> EncodeTestJpeg(const TestJpeg& jpeg);

// RGB rows encoded by libjpeg at this quality and DCT, its other settings left at their
// defaults.
std::vector<uint8_t> EncodeRgbJpeg(const std::vector<uint8_t>& rgb, int width, int height,
                                   int quality = 75, J_DCT_METHOD dct = JDCT_ISLOW);

// A baseline JPEG of a w x h colour gradient at the libjpeg defaults.
std::vector<uint8_t> EncodeTestJpeg(int width, int height);

// Width and height from a JPEG's header; false when the header does not read.
bool ReadJpegSize(const std::string& bytes, int& width, int& height);

// ---- PNG chunk by chunk ---------------------------------------------------------------------

// One PNG chunk: length, type, data and the CRC over type and data.
std::string PngChunk(const std::string& type, const std::string& data);
std::string PngSignature();
std::string PngHeader(uint32_t width, uint32_t height, int bitDepth, int colorType);

// The zlib stream of `rows` unfiltered rows of `rowBytes` bytes each (filter byte 0 in front
// of every row), every byte `fill`.
std::string PngImageData(size_t rows, size_t rowBytes, uint8_t fill = 0x80);

// A well-formed 8-bit RGBA picture; extraChunk, when given, goes between IHDR and IDAT.
std::string MakeRgbaPng(uint32_t width, uint32_t height, const std::string& extraChunk = {});

// A well-formed baseline JPEG of a colour pattern.
std::string MakeJpeg(int width, int height);

}  // namespace picon::test
