/*
 * Turns a picon, given as a file, as bytes or already decoded, into the JPEG stored for the
 * receiver. FromFile leads to FromBytes, which decodes and hands over to Encode, while FromRgba
 * goes to Encode directly. There the picture is scaled, a background chosen, the transparency
 * flattened and the result encoded. The free functions at the end use a maker that lives for one
 * call, so they write or copy its result before returning.
 */
#include "export/spark_picture.h"

#include <algorithm>
#include <cstring>

#include "export/flatten.h"
#include "export/jpeg_codec.h"
#include "export/picture_decode.h"
#include "export/resize.h"
#include "fileio/whole_file.h"

namespace picon {

PictureSize FitInsideSparkPicon(int32_t width, int32_t height) {
    const int64_t w = width, h = height;
    // Wider than the target's proportion: the width fills it; else the height does.
    if (w * kSparkPiconHeight >= h * kSparkPiconWidth) {
        // Adding half the divisor rounds to the nearest whole number: 400 x 200 gives (81600 +
        // 400) / 800 = 102, so 204 x 102. A 1000 x 1 strip would round to 0, hence the minimum of
        // 1.
        const int64_t fitted = (2 * h * kSparkPiconWidth + w) / (2 * w);
        return {kSparkPiconWidth, static_cast<int32_t>(std::max<int64_t>(fitted, 1))};
    }
    const int64_t fitted = (2 * w * kSparkPiconHeight + h) / (2 * h);
    return {static_cast<int32_t>(std::max<int64_t>(fitted, 1)), kSparkPiconHeight};
}

std::span<const uint8_t> SparkPictureMaker::FromFile(const std::string& path,
                                                     const SparkPictureOptions& options) {
    ReadWholeFile(path, file_);
    return FromBytes(file_, options);
}

std::span<const uint8_t> SparkPictureMaker::FromBytes(std::span<const uint8_t> bytes,
                                                      const SparkPictureOptions& options) {
    // Only real JPEG data may reach the receiver untouched.
    if (!options.resize && SignatureOf(bytes) == PictureSignature::Jpeg) {
        lightOnBlack_ = false;
        // This is the caller's own memory, or file_ when called from FromFile, so the result lasts
        // only as long as those bytes.
        return bytes;
    }
    DecodePicture(bytes, picture_, rgb_);
    return Encode(picture_, options);
}

std::span<const uint8_t> SparkPictureMaker::FromRgba(const PngPicture& rgba,
                                                     const SparkPictureOptions& options) {
    return Encode(rgba, options);
}

std::span<const uint8_t> SparkPictureMaker::Encode(const PngPicture& rgba,
                                                   const SparkPictureOptions& options) {
    const bool fit = options.resize && options.keepAspect;
    if (fit) {
        const PictureSize size = FitInsideSparkPicon(rgba.width, rgba.height);
        ResizePng(rgba, size.width, size.height, 1, scaled_);
    } else if (options.resize) {
        ResizePng(rgba, kSparkPiconWidth, kSparkPiconHeight, 1, resized_);
    } else {
        // Even at unchanged size the picture goes into resized_, because the flattening below
        // overwrites its pixels and rgba must stay as it was.
        ResizePng(rgba, rgba.width, rgba.height, 1, resized_);
    }
    // The logo is judged as the receiver will show it, without the margins of a fitted one.
    const PngPicture& shown = fit ? scaled_ : resized_;
    lightOnBlack_ = options.background == PiconBackground::Auto && InvisibleOnWhite(shown);
    const bool black = lightOnBlack_ || options.background == PiconBackground::Black;
    if (fit) {
        // The margins are transparent until the flattening gives them the background.
        ShapeRgba(resized_, kSparkPiconWidth, kSparkPiconHeight);
        std::fill(resized_.pixels.begin(), resized_.pixels.end(), uint8_t{0});
        // The margins are halved, with an odd pixel going to the right or bottom: a 126 x 126 logo
        // starts at column 39, and one 101 high starts at row 12 with 13 rows below.
        const int32_t left = (kSparkPiconWidth - scaled_.width) / 2;
        const int32_t top = (kSparkPiconHeight - scaled_.height) / 2;
        for (int32_t y = 0; y < scaled_.height; ++y) {
            std::memcpy(resized_.Row(top + y) + 4 * static_cast<size_t>(left), scaled_.Row(y),
                        scaled_.rowBytes);
        }
    }
    FlattenInPlace(resized_, black ? 0 : 255);
    EncodeFlattenedJpeg(resized_, jpeg_);
    return jpeg_;
}

void SavePngAsJpeg(const PngPicture& picture, const std::string& path) {
    SparkPictureMaker maker;
    WriteFileReplacing(path, maker.FromRgba(picture, {.resize = false}));
}

std::vector<uint8_t> ResizeJpeg(const uint8_t* data, size_t size) {
    SparkPictureMaker maker;
    const std::span<const uint8_t> jpeg = maker.FromBytes({data, size}, {});
    return {jpeg.begin(), jpeg.end()};
}

void ResizeJpegFile(const std::string& sourcePath, const std::string& targetPath) {
    SparkPictureMaker maker;
    WriteFileReplacing(targetPath, maker.FromFile(sourcePath, {}));
}

}  // namespace picon
