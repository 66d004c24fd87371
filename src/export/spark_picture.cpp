#include "export/spark_picture.h"

#include <algorithm>
#include <cstring>

#include "base/picon_error.h"
#include "export/flatten.h"
#include "export/jpeg_codec.h"
#include "export/picture_decode.h"
#include "export/resize.h"
#include "fileio/whole_file.h"

namespace picon {

namespace {

// SavePngAsJpeg and the JPEG resize flatten on white whatever the picture, as they always did.
constexpr PiconBackground kOnWhite = PiconBackground::White;

}  // namespace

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
                                                     const PictureLook& look) {
    uint64_t size = 0;
    const std::error_code error = TryReadRegularFile(path, file_, kLargestPiconFile, &size);
    if (error == std::errc::file_too_large) {
        // Refused before it is read: no picture the export accepts comes near this size, and
        // reading it whole could take the memory of the whole export.
        throw PiconError("файл слишком велик для пикона: " + std::to_string(size >> 20) +
                         " МБ, допустимо не больше " + std::to_string(kLargestPiconFile >> 20) +
                         " МБ");
    }
    if (error) throw PiconError(SystemText(error.value()));
    return FromBytes(file_, look);
}

std::span<const uint8_t> SparkPictureMaker::FromBytes(std::span<const uint8_t> bytes,
                                                      const PictureLook& look) {
    // Only real JPEG data may reach the receiver untouched.
    if (!look.resize && SignatureOf(bytes) == PictureSignature::Jpeg) {
        onBlack_ = lightOnBlack_ = false;
        return bytes;
    }
    Render(bytes, look);
    return Encode();
}

std::span<const uint8_t> SparkPictureMaker::FromRgba(const RgbaPicture& rgba,
                                                     const PictureLook& look) {
    RenderRgba(rgba, look);
    return Encode();
}

const RgbaPicture& SparkPictureMaker::Render(std::span<const uint8_t> bytes,
                                             const PictureLook& look) {
    DecodePicture(bytes, picture_, decoding_);
    return RenderRgba(picture_, look);
}

const RgbaPicture& SparkPictureMaker::RenderRgba(const RgbaPicture& rgba, const PictureLook& look) {
    const bool fit = look.resize && look.keepAspect;
    if (fit) {
        const PictureSize size = FitInsideSparkPicon(rgba.width, rgba.height);
        ResizePng(rgba, size.width, size.height, 1, scaled_);
    } else if (look.resize) {
        ResizePng(rgba, kSparkPiconWidth, kSparkPiconHeight, 1, resized_);
    } else {
        ResizePng(rgba, rgba.width, rgba.height, 1, resized_);
    }
    // The logo is judged as the receiver will show it, without the margins of a fitted one.
    const RgbaPicture& shown = fit ? scaled_ : resized_;
    lightOnBlack_ = look.background == PiconBackground::Auto && InvisibleOnWhite(shown);
    onBlack_ = lightOnBlack_ || look.background == PiconBackground::Black;
    if (fit) {
        // The margins are transparent until the flattening gives them the background.
        ShapeRgba(resized_, kSparkPiconWidth, kSparkPiconHeight);
        std::fill(resized_.pixels.begin(), resized_.pixels.end(), uint8_t{0});
        const int32_t left = (kSparkPiconWidth - scaled_.width) / 2;
        const int32_t top = (kSparkPiconHeight - scaled_.height) / 2;
        for (int32_t y = 0; y < scaled_.height; ++y) {
            std::memcpy(resized_.Row(top + y) + 4 * static_cast<size_t>(left), scaled_.Row(y),
                        scaled_.RowBytes());
        }
    }
    FlattenInPlace(resized_, onBlack_ ? 0 : 255);
    return resized_;
}

std::span<const uint8_t> SparkPictureMaker::Encode() {
    EncodeFlattenedJpeg(resized_, jpeg_);
    return jpeg_;
}

ReceiverPicture RenderReceiverPicture(std::span<const uint8_t> bytes, const PictureLook& look) {
    SparkPictureMaker maker;
    ReceiverPicture result;
    result.picture = maker.Render(bytes, look);
    result.onBlack = maker.OnBlack();
    return result;
}

void SavePngAsJpeg(const RgbaPicture& picture, const std::string& path) {
    SparkPictureMaker maker;
    WriteFileReplacing(path, maker.FromRgba(picture, {.resize = false, .background = kOnWhite}));
}

void ResizeJpegFile(const std::string& sourcePath, const std::string& targetPath) {
    SparkPictureMaker maker;
    WriteFileReplacing(targetPath, maker.FromFile(sourcePath, {.background = kOnWhite}));
}

}  // namespace picon
