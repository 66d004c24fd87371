#include "export/resize.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "export/flatten.h"
#include "export/resize_kernels.h"
#include "picture_cases.h"

namespace picon {
namespace {

using namespace test;  // the test pictures and the cases built from them

TEST(ResizePng, AtItsOwnSizeChangesNothing) {
    std::vector<uint8_t> pixels(7 * 5 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 53 % 256);
    for (size_t i = 3; i < pixels.size(); i += 16) pixels[i] = 0;  // colour under full transparency
    const RgbaPicture source = Rgba(7, 5, pixels);
    const RgbaPicture same = ResizePng(source, 7, 5, 1);
    EXPECT_EQ(same.width, 7);
    EXPECT_EQ(same.height, 5);
    EXPECT_EQ(same.pixels, pixels);
}

struct ResizeCase {
    const char* name;
    RgbaPicture source;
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
        const RgbaPicture resized = ResizePng(c.source, c.width, c.height, 1);
        EXPECT_EQ(resized.width, c.width);
        EXPECT_EQ(resized.height, c.height);
        EXPECT_EQ(resized.pixels, c.expected);
    }
}

TEST(ResizePng, EdgeOfATransparentLogoFlattensWithoutADarkFringe) {
    // An opaque white-on-blue logo on a transparent black field, brought to picon size.
    RgbaPicture logo = MakeRgbaPicture(400, 240);
    for (int y = 0; y < 240; ++y) {
        for (int x = 100; x < 300; ++x) {
            uint8_t* p = logo.Row(y) + 4 * x;
            p[0] = 40, p[1] = 90, p[2] = 220, p[3] = 255;
        }
    }
    const RgbaPicture small = ResizePng(logo, 204, 126, 1);
    const std::vector<uint8_t> rgb = FlattenedRgb(small);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        // Every pixel lies between the logo's blue and the white it is drawn on.
        EXPECT_GE(rgb[i], 40);
        EXPECT_GE(rgb[i + 1], 90);
        EXPECT_GE(rgb[i + 2], 220);
    }
}

// Random RGBA bytes, a quarter of the pixels fully transparent and a quarter opaque, so that
// every branch of the averaging sees its case.
std::vector<uint8_t> RandomRgba(size_t pixels, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < 4; ++c) bytes[i * 4 + c] = static_cast<uint8_t>(random());
        if (i % 4 == 1) bytes[i * 4 + 3] = 0;
        if (i % 4 == 2) bytes[i * 4 + 3] = 255;
    }
    return bytes;
}

// A pack of picons of many sizes goes through the per-thread taps more often than it holds
// them: every lookup, evicting or not, must give the taps of its own sizes for both axes.
TEST(ResizeKernels, CachedTapsAreTheSizesOwn) {
    for (int round = 0; round < 3; ++round) {
        for (int32_t source = 90; source < 110; ++source) {
            const int32_t height = source % 4 == 0 ? 60 : source / 2;  // some sizes come back
            const ResizeTaps& cached = CachedResizeTaps(source, height, 37 + round, 19);
            for (const auto& [axis, fresh] :
                 {std::pair{&cached.across, AreaTaps(source, 37 + round)},
                  std::pair{&cached.down, AreaTaps(height, 19)}}) {
                ASSERT_EQ(axis->first, fresh.first) << source;
                ASSERT_EQ(axis->weights, fresh.weights) << source;
                ASSERT_EQ(axis->pairedWeights, fresh.pairedWeights) << source;
            }
        }
    }
}

// The SIMD forms run only on processors that have them, so on most machines only one of
// them is ever used: each is held here to the plain form, pixel for pixel and bit for bit.
TEST(ResizeKernels, EverySimdFormGivesThePlainFormsBytes) {
    struct Shape {
        int32_t source;
        int32_t target;
    };
    // Downscales of one to many taps, an upscale, and widths that leave pixels over after the
    // SIMD forms' groups of two and four.
    for (const Shape shape : {Shape{400, 204}, Shape{220, 204}, Shape{9, 7}, Shape{7, 3},
                              Shape{3, 5}, Shape{1, 1}, Shape{205, 126}}) {
        SCOPED_TRACE(std::to_string(shape.source) + " -> " + std::to_string(shape.target));
        const AxisTaps taps = AreaTaps(shape.source, shape.target);
        const int32_t width = shape.source;
        const size_t rowFloats = static_cast<size_t>(width) * 4;
        const std::vector<uint8_t> pixels = RandomRgba(static_cast<size_t>(width) * taps.taps, 7);

        // Each source row weighted by its alpha, every form against the plain one.
        std::vector<float> weighted(rowFloats * taps.taps);
        for (int32_t k = 0; k < taps.taps; ++k) {
            const uint8_t* in = pixels.data() + k * rowFloats;
            float* plainRow = weighted.data() + k * rowFloats;
            PremultiplyRowPlain(in, 0, width, plainRow);
            for (auto form : {&PremultiplyRowSse2, &PremultiplyRowAvx2}) {
                std::vector<float> simd(rowFloats, -1.0f);
                const int32_t done = form(in, width, simd.data());
                PremultiplyRowPlain(in, done, width, simd.data());
                ASSERT_EQ(0, std::memcmp(simd.data(), plainRow, rowFloats * sizeof(float)));
            }
            std::vector<float> chosen(rowFloats, -1.0f);
            PremultiplyRow(in, width, chosen.data());
            ASSERT_EQ(0, std::memcmp(chosen.data(), plainRow, rowFloats * sizeof(float)));
        }

        // The rows summed down with a target row's weights.
        std::vector<const float*> rows;
        for (int32_t k = 0; k < taps.taps; ++k) rows.push_back(weighted.data() + k * rowFloats);
        const float* weights =
            taps.weights.data() + static_cast<size_t>(shape.target / 2) * taps.taps;
        std::vector<float> plain(rowFloats, -1.0f);
        SumRowsPlain(rows.data(), weights, taps.taps, 0, rowFloats, plain.data());
        for (auto form : {&SumRowsSse2, &SumRowsAvx2}) {
            std::vector<float> simd(rowFloats, -1.0f);
            const size_t done = form(rows.data(), weights, taps.taps, rowFloats, simd.data());
            SumRowsPlain(rows.data(), weights, taps.taps, done, rowFloats, simd.data());
            ASSERT_EQ(0, std::memcmp(simd.data(), plain.data(), rowFloats * sizeof(float)));
        }
        std::vector<float> chosen(rowFloats, -1.0f);
        SumRows(rows.data(), weights, taps.taps, rowFloats, chosen.data());
        ASSERT_EQ(0, std::memcmp(chosen.data(), plain.data(), rowFloats * sizeof(float)));

        // Sums as a row of the picture gives them, transparent pixels included.
        const size_t outBytes = static_cast<size_t>(shape.target) * 4;
        std::vector<uint8_t> plainRow(outBytes, 0xAA);
        AverageRowAcrossPlain(plain.data(), taps, 0, shape.target, plainRow.data());
        std::vector<uint8_t> simdRow(outBytes, 0x55);
        const int32_t done = AverageRowAcrossSse2(plain.data(), taps, shape.target, simdRow.data());
        AverageRowAcrossPlain(plain.data(), taps, done, shape.target, simdRow.data());
        EXPECT_EQ(simdRow, plainRow);
        std::vector<uint8_t> chosenRow(outBytes, 0x55);
        AverageRowAcross(plain.data(), taps, shape.target, chosenRow.data());
        EXPECT_EQ(chosenRow, plainRow);
    }
    // Tells in the log which forms this machine held to the plain one.
    RecordProperty("sse2", HasSse2Kernels() ? "yes" : "no");
    RecordProperty("avx2", HasAvx2Kernels() ? "yes" : "no");
}

}  // namespace
}  // namespace picon
