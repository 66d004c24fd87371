// Picons come in every shape: a 1 x N strip, an N x 1 line, a huge aspect ratio. Fitted with
// their proportions kept or stretched, on any background, every one becomes a 204 x 126 JPEG;
// the fitted size fills one side and keeps at least a pixel of the other; the margins of a
// fitted picture are the background, and the light-logo test picks black only under Auto.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "export/jpeg_codec.h"
#include "export/picon_background.h"
#include "export/picture.h"
#include "export/resize.h"
#include "export/spark_picture.h"
#include "fuzz_support.h"

using fuzzcheck::Check;

namespace {

constexpr int64_t kLargestPicture = 1 << 17;  // pixels; larger ones only take longer
constexpr int kMarginTolerance = 24;          // JPEG's error on a flat margin

// The grey of the decoded pixel at x, y.
int GreyAt(const picon::RgbImage& image, int32_t x, int32_t y) {
    const size_t at = (static_cast<size_t>(y) * image.width + x) * 3;
    return (image.pixels[at] + image.pixels[at + 1] + image.pixels[at + 2]) / 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const int32_t width = 1 + (data[0] | data[1] << 8);
    const int32_t height = 1 + (data[2] | data[3] << 8);
    if (static_cast<int64_t>(width) * height > kLargestPicture) return 0;
    const uint8_t mode = data[4];
    const std::span<const uint8_t> pattern(data + 5, size - 5);

    const picon::PictureSize fitted = picon::FitInsideSparkPicon(width, height);
    Check(fitted.width >= 1 && fitted.width <= picon::kSparkPiconWidth && fitted.height >= 1 &&
              fitted.height <= picon::kSparkPiconHeight,
          "the fitted size lies inside 204 x 126");
    Check(fitted.width == picon::kSparkPiconWidth || fitted.height == picon::kSparkPiconHeight,
          "the fitted size fills one side");

    // The pixels repeat the input's bytes; without any, the picture is fully transparent.
    picon::RgbaPicture picture = picon::MakeRgbaPicture(width, height);
    if (!pattern.empty()) {
        for (size_t i = 0; i < picture.pixels.size(); ++i) {
            picture.pixels[i] = pattern[i % pattern.size()];
        }
    }

    const picon::PiconBackground background = static_cast<picon::PiconBackground>(mode % 3);
    const bool keepAspect = (mode & 4) != 0;
    picon::SparkPictureMaker maker;
    const std::span<const uint8_t> jpeg =
        maker.FromRgba(picture, {.keepAspect = keepAspect, .background = background});
    Check(!maker.LightOnBlack() || background == picon::PiconBackground::Auto,
          "only Auto chooses black by itself");
    const picon::RgbImage image = picon::DecodeJpeg(jpeg.data(), jpeg.size());
    Check(image.width == picon::kSparkPiconWidth && image.height == picon::kSparkPiconHeight,
          "the picture is 204 x 126");

    if (keepAspect) {
        const bool black = background == picon::PiconBackground::Black || maker.LightOnBlack();
        const int expected = black ? 0 : 255;
        // A point of a margin well away from the picture, where there is such a margin.
        const int32_t sideMargin = (picon::kSparkPiconWidth - fitted.width) / 2;
        const int32_t topMargin = (picon::kSparkPiconHeight - fitted.height) / 2;
        if (sideMargin >= 16) {
            Check(std::abs(GreyAt(image, 0, picon::kSparkPiconHeight / 2) - expected) <=
                      kMarginTolerance,
                  "the side margin is the background");
        }
        if (topMargin >= 16) {
            Check(std::abs(GreyAt(image, picon::kSparkPiconWidth / 2, 0) - expected) <=
                      kMarginTolerance,
                  "the top margin is the background");
        }
    }

    // The light-logo test on the picture at its own size, too: any shape, no fault.
    (void)picon::InvisibleOnWhite(picture);
    const picon::RgbaPicture nearest = picon::ResizePng(picture, fitted.width, fitted.height, 0);
    Check(nearest.width == fitted.width && nearest.height == fitted.height, "nearest size");
    return 0;
}
