#include "export/flatten.h"

#include <gtest/gtest.h>

#include <vector>

#include "picture_cases.h"

namespace picon {
namespace {

using namespace test;  // the test pictures and the cases built from them

// The receiver's picture of a half-transparent red pixel, a transparent one and an opaque one.
TEST(FlattenInPlace, DrawsThePictureOnWhite) {
    const RgbaPicture picture = Rgba(3, 1, Bytes({255, 0, 0, 128, 10, 20, 30, 0, 1, 2, 3, 255}));
    EXPECT_EQ(FlattenedRgb(picture), Bytes({255, 127, 127, 255, 255, 255, 1, 2, 3}));
}

// Light logos go on black: the same formula with 0 in place of 255, every alpha on a width
// that leaves pixels over after the groups of four.
TEST(FlattenInPlace, DrawsThePictureOnBlackOrWhite) {
    for (const int background : {0, 255}) {
        SCOPED_TRACE(background);
        RgbaPicture picture = MakeRgbaPicture(257, 2);
        for (size_t i = 0; i < picture.pixels.size(); i += 4) {
            picture.pixels[i] = static_cast<uint8_t>(i * 7);
            picture.pixels[i + 1] = 255;
            picture.pixels[i + 2] = 0;
            picture.pixels[i + 3] = static_cast<uint8_t>(i / 4);
        }
        const RgbaPicture source = picture;
        FlattenInPlace(picture, static_cast<uint8_t>(background));
        for (size_t i = 0; i < picture.pixels.size(); i += 4) {
            const unsigned a = source.pixels[i + 3];
            for (size_t c = 0; c < 3; ++c) {
                const unsigned expected =
                    (source.pixels[i + c] * a + background * (255 - a) + 255) / 256;
                ASSERT_EQ(picture.pixels[i + c], expected) << "pixel " << i / 4;
            }
            ASSERT_EQ(picture.pixels[i + 3], 255);
        }
    }
}

}  // namespace
}  // namespace picon
