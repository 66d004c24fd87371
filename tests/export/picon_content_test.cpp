// Pictures judged by their content: the signature that chooses the decoder, the background a
// transparent picon is drawn on, and pictures fitted inside 204 x 126 with their proportions.

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "base/picon_error.h"
#include "export/jpeg_codec.h"
#include "export/picon_background.h"
#include "export/picture_decode.h"
#include "export/spark_picture.h"
#include "picture_cases.h"

namespace picon {
namespace {

using namespace test;  // the test pictures and the cases built from them

// Takes std::string, not a bare pointer, so zero bytes survive only when the caller gives a
// length. A plain literal stops at its first zero: "BM6\x0c\0\0" arrives as 4 bytes, while the
// RIFF cases pass 16 to keep the tag that follows the zeros.
std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// Near misses stand beside the real signatures. RIFF alone is not enough, as the tag at offset 8
// must read WEBP and not WAVE, and 6 of the 8 bytes of the PNG signature count as Unknown, as does
// empty input.
TEST(SignatureOf, NamesWhatTheFirstBytesSay) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        PictureSignature signature;
    } cases[] = {
        {"PNG", EncodeTestPng(Png(0, 8, 1, {7})), PictureSignature::Png},
        {"JPEG", EncodeTestJpeg(8, 8), PictureSignature::Jpeg},
        {"WebP", Text(std::string("RIFF\x10\0\0\0WEBPVP8L", 16)), PictureSignature::WebP},
        {"RIFF that is not WebP", Text(std::string("RIFF\x10\0\0\0WAVEfmt ", 16)),
         PictureSignature::Unknown},
        {"GIF87a", Text("GIF87a..."), PictureSignature::Gif},
        {"GIF89a", Text("GIF89a..."), PictureSignature::Gif},
        {"BMP", Text("BM6\x0c\0\0"), PictureSignature::Bmp},
        {"Photoshop", Text("8BPS\0\x01"), PictureSignature::Photoshop},
        {"PNG signature cut short", Text("\x89PNG\r\n"), PictureSignature::Unknown},
        {"empty", {}, PictureSignature::Unknown},
        {"text", Text("<svg xmlns=...>"), PictureSignature::Unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SignatureOf(c.bytes), c.signature) << c.name;
    }
}

TEST(DecodePicture, ReadsPngAndJpegWhateverTheyAreCalledAndNamesTheRest) {
    // Six RGB samples become two RGBA pixels, with an alpha of 255 put after each group of three.
    RgbaPicture png = DecodePicture(EncodeTestPng(Png(2, 8, 2, {1, 2, 3, 4, 5, 6})));
    EXPECT_EQ(png.pixels, Bytes({1, 2, 3, 255, 4, 5, 6, 255}));
    const RgbaPicture jpeg = DecodePicture(EncodeTestJpeg(20, 10));
    EXPECT_EQ(jpeg.width, 20);
    EXPECT_EQ(jpeg.height, 10);
    EXPECT_EQ(jpeg.pixels.size(), 20u * 10 * 4);
    for (size_t i = 3; i < jpeg.pixels.size(); i += 4) ASSERT_EQ(jpeg.pixels[i], 255);

    // A recognised but unsupported format is named in its message; unrecognised and empty input
    // share the general one. The texts are compared whole, so a changed wording must be changed
    // here too.
    const struct {
        std::string bytes;
        const char* message;
    } refused[] = {
        {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "Это рисунок WebP, а не PNG или JPEG."},
        {"GIF89a\x01\0\x01\0", "Это рисунок GIF, а не PNG или JPEG."},
        {"BM6\x0c\0\0", "Это рисунок BMP, а не PNG или JPEG."},
        {"8BPS\0\x01", "Это рисунок Photoshop, а не PNG или JPEG."},
        {"<svg/>", "Это не рисунок PNG или JPEG."},
        {"", "Это не рисунок PNG или JPEG."},
    };
    for (const auto& c : refused) {
        try {
            DecodePicture(Text(c.bytes));
            // Reached only when DecodePicture returns instead of throwing, so a picture accepted
            // by mistake fails the test.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const PiconError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// An 80 x 50 logo: a bar from (10, 15) to (70, 35) in `body`, a one-pixel ring around it in
// `ring` (alpha 0 for none), the rest transparent.
struct Colour {
    uint16_t r, g, b, a;
};
// The body is tested before the ring, so the ring is just the border: the body covers 60 x 20 =
// 1200 pixels and the ring 62 x 22 - 1200 = 164. The remaining pixels are white with alpha `rest`,
// so 0 hides that white and 255 makes it part of the picture.
TestPng Logo(Colour body, Colour ring = {0, 0, 0, 0}, uint16_t rest = 0) {
    return RgbaPng(80, 50, [&](int x, int y, uint16_t* p) {
        const bool inBody = x >= 10 && x < 70 && y >= 15 && y < 35;
        const bool inRing = !inBody && x >= 9 && x < 71 && y >= 14 && y < 36;
        const Colour c = inBody ? body : inRing ? ring : Colour{255, 255, 255, rest};
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    });
}

struct LogoCase {
    const char* name;
    TestPng png;
    bool invisibleOnWhite;
};

// Both the InvisibleOnWhite test and the background test run over this table, so the maker's Auto
// choice is held to the same answers as the detector. The outlined logos expect false because a
// 164-pixel contrasting ring is enough to keep a logo visible or to mark it as dark.
std::vector<LogoCase> LogoCases() {
    const Colour white{255, 255, 255, 255}, navy{20, 20, 80, 255};
    return {
        {"light logo", Logo(white), true},
        {"light logo with soft edges", Logo(white, {255, 255, 255, 128}), true},
        {"yellow logo", Logo({255, 255, 0, 255}), true},
        {"pale grey logo", Logo({230, 230, 230, 255}), true},
        {"dark logo", Logo(navy), false},
        {"mid grey logo", Logo({128, 128, 128, 255}), false},
        {"dark logo with a thin white outline", Logo(navy, white), false},
        {"light logo with a thin dark outline", Logo(white, navy), false},
        {"fully transparent picture", Logo({255, 255, 255, 0}), false},
        {"opaque white picture", Logo(white, white, 255), false},
    };
}

TEST(InvisibleOnWhite, LightLogosOnlyAreInvisible) {
    for (const LogoCase& c : LogoCases()) {
        RgbaPicture picture = DecodePicture(EncodeTestPng(c.png));
        EXPECT_EQ(InvisibleOnWhite(picture), c.invisibleOnWhite) << c.name;
    }
}

// The decoded 204 x 126 JPEG's pixel at (x, y).
std::vector<int> PixelAt(std::span<const uint8_t> jpeg, int x, int y) {
    const RgbImage image = DecodeJpeg(jpeg.data(), jpeg.size());
    // Three bytes a pixel, row by row: (102, 63) in a picture 204 wide starts at (63 * 204 + 102)
    // * 3 = 38862. Nothing checks the range, so the point must lie inside the picture.
    const size_t at = (static_cast<size_t>(y) * image.width + x) * 3;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

// Compares all three channels with one grey value, since JPEG does not keep colours exactly. With
// the default tolerance 255 accepts 243 and up, and 0 accepts up to 12.
bool Near(const std::vector<int>& pixel, int value, int tolerance = 12) {
    for (int c : pixel) {
        if (c < value - tolerance || c > value + tolerance) return false;
    }
    return true;
}

TEST(SparkPictureMaker, BackgroundChoiceDrawsLightLogosOnBlackOnly) {
    for (const LogoCase& c : LogoCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> png = EncodeTestPng(c.png);
        // Matched by the case's name: renaming that entry in LogoCases() would make this false,
        // and the black corner check below would then fail for it.
        const bool opaque = std::string(c.name) == "opaque white picture";
        SparkPictureMaker maker;
        // Copied into a vector because it is compared after two more FromBytes calls on the same
        // maker, when a span from the first call may no longer show the same bytes.
        const std::vector<uint8_t> onWhite = [&] {
            const std::span<const uint8_t> j =
                maker.FromBytes(png, {.background = PiconBackground::White});
            EXPECT_FALSE(maker.LightOnBlack());
            return std::vector<uint8_t>(j.begin(), j.end());
        }();
        const std::span<const uint8_t> black =
            maker.FromBytes(png, {.background = PiconBackground::Black});
        EXPECT_FALSE(maker.LightOnBlack()) << "a chosen black is not listed";
        // The corner is transparent, but for the opaque picture.
        EXPECT_TRUE(Near(PixelAt(onWhite, 0, 0), 255));
        // The opaque picture covers the background completely, so its corner stays white even when
        // black is chosen.
        EXPECT_TRUE(Near(PixelAt(black, 0, 0), opaque ? 255 : 0));

        const std::span<const uint8_t> chosen =
            maker.FromBytes(png, {.background = PiconBackground::Auto});
        EXPECT_EQ(maker.LightOnBlack(), c.invisibleOnWhite);
        if (c.invisibleOnWhite) {
            EXPECT_TRUE(Near(PixelAt(chosen, 0, 0), 0));
            // (102, 63) is the middle of the picon and falls on (40, 25) of the 80 x 50 logo,
            // inside the bar. The largest channel is taken because the yellow logo has no blue.
            const std::vector<int> logo = PixelAt(chosen, 102, 63);
            EXPECT_GT(*std::max_element(logo.begin(), logo.end()), 200) << "the logo shows";
        } else {
            // Every other picon is written on white exactly as before.
            EXPECT_EQ(std::vector<uint8_t>(chosen.begin(), chosen.end()), onWhite);
        }
    }
}

// The smaller of the two scales wins and the other side is rounded: 220 x 132 gives 132 * 204 /
// 220 = 122.4, so 122, and 60 x 200 gives 37.8, so 38. A side never drops to 0 (1000 x 1 keeps
// height 1), and small pictures are enlarged, as 102 x 63 is.
TEST(FitInsideSparkPicon, OneSideFillsTheTarget) {
    const struct {
        int32_t width, height, fittedWidth, fittedHeight;
    } cases[] = {
        {204, 126, 204, 126}, {220, 132, 204, 122}, {400, 240, 204, 122}, {100, 100, 126, 126},
        {60, 200, 38, 126},   {1000, 1, 204, 1},    {1, 1000, 1, 126},    {102, 63, 204, 126},
    };
    for (const auto& c : cases) {
        const PictureSize size = FitInsideSparkPicon(c.width, c.height);
        EXPECT_EQ(size.width, c.fittedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(size.height, c.fittedHeight) << c.width << " x " << c.height;
    }
}

// An opaque red picture of this size, as a PNG or as a JPEG.
std::vector<uint8_t> RedPicture(int width, int height, bool jpeg) {
    if (jpeg) {
        std::vector<uint8_t> rgb;
        for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {255, 0, 0});
        return EncodeRgbJpeg(rgb, width, height, 95);
    }
    return EncodeTestPng(RgbaPng(width, height, [](int, int, uint16_t* p) {
        p[0] = 255;
        p[1] = p[2] = 0;
        p[3] = 255;
    }));
}

// Each margin point is red when stretched and background when fitted. The square becomes 126 x
// 126, leaving 39 columns on either side, so x = 20 is margin; the tall one is 38 wide with 83 on
// either side; the wide one is 51 high, so y = 10 lies above it.
TEST(SparkPictureMaker, KeepsProportionsOnlyWhenAsked) {
    const struct {
        const char* name;
        int width, height;
        int marginX, marginY;  // a point that is margin when the proportions are kept
    } shapes[] = {
        {"square", 100, 100, 20, 63},
        {"tall", 60, 200, 60, 63},
        {"wide", 400, 100, 102, 10},
    };
    for (const auto& shape : shapes) {
        for (const bool jpeg : {false, true}) {
            SCOPED_TRACE(std::string(shape.name) + (jpeg ? " JPEG" : " PNG"));
            const std::vector<uint8_t> bytes = RedPicture(shape.width, shape.height, jpeg);
            // One maker serves all six calls for a shape and format, so options left over from an
            // earlier call would show up in a later result.
            SparkPictureMaker maker;
            std::span<const uint8_t> out = maker.FromBytes(bytes, {});
            const std::vector<int> stretched = PixelAt(out, shape.marginX, shape.marginY);
            EXPECT_GT(stretched[0], 200) << "stretched over the whole picon";
            // Low green is what tells red from a white margin, whose red channel is also 255; high
            // red rules out a black one.
            EXPECT_LT(stretched[1], 60) << "stretched over the whole picon";

            for (const auto background :
                 {PiconBackground::Auto, PiconBackground::White, PiconBackground::Black}) {
                out = maker.FromBytes(bytes, {.keepAspect = true, .background = background});
                const RgbImage image = DecodeJpeg(out.data(), out.size());
                EXPECT_EQ(image.width, 204);
                EXPECT_EQ(image.height, 126);
                // Auto is expected to give white here, because opaque red is visible on white.
                const int margin = background == PiconBackground::Black ? 0 : 255;
                EXPECT_TRUE(Near(PixelAt(out, shape.marginX, shape.marginY), margin))
                    << "margin on the background";
                const std::vector<int> centre = PixelAt(out, 102, 63);
                EXPECT_GT(centre[0], 200);
                EXPECT_LT(centre[1], 60);
            }
            // Without resizing the proportions are the picture's own anyway.
            const std::span<const uint8_t> own = maker.FromBytes(bytes, {.resize = false});
            // Copied before the next FromBytes call, for the comparison byte by byte: with
            // resizing off, keepAspect must change nothing, not even add margins.
            const std::vector<uint8_t> ownBytes(own.begin(), own.end());
            const std::span<const uint8_t> fitted =
                maker.FromBytes(bytes, {.resize = false, .keepAspect = true});
            EXPECT_EQ(std::vector<uint8_t>(fitted.begin(), fitted.end()), ownBytes);
        }
    }
}

}  // namespace
}  // namespace picon
