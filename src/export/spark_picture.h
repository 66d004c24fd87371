#pragma once
// The receiver's picture: what a picon becomes in to_Korvex/. Every way of making its JPEG
// file (the export, SavePngAsJpeg, ResizeJpegFile) goes through SparkPictureMaker, so all of
// them write the same bytes for the same picture, and every view of what the receiver will
// show (the overview, the contact sheet) takes the maker's picture before it is encoded.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "export/picon_background.h"
#include "export/picture.h"
#include "export/picture_decode.h"

namespace picon {

// The largest picon file read: a picture of the largest size the export takes compresses far
// below it.
inline constexpr uint64_t kLargestPiconFile = uint64_t{64} << 20;

// How a picon becomes the receiver's picture, as the settings page or the batch command's
// options choose it.
struct PictureLook {
    bool resize = true;       // bring the picture to 204 x 126
    bool keepAspect = false;  // with resize: fit inside 204 x 126, centred on the background
    PiconBackground background = PiconBackground::Auto;  // under transparent pixels, margins
    bool operator==(const PictureLook&) const = default;
};

// The size a width x height picture takes inside 204 x 126 with its proportions kept: one
// side fills the target, the other is rounded to the nearest pixel, at least 1.
struct PictureSize {
    int32_t width;
    int32_t height;
};
PictureSize FitInsideSparkPicon(int32_t width, int32_t height);

// Makes the receiver's picture from a picon: decoded as its content says (PNG or JPEG,
// whatever the extension), brought to 8-bit RGBA, resized to 204 x 126 when asked
// (area-averaged, transparency weighted; stretched, or fitted and centred), drawn on the
// background (a light logo judged as the receiver will show it, at its new size) and, for
// the file, encoded with the EncodeJpeg parameters. JPEG data that keeps its size is written
// as it is, byte for byte; PNG data is always converted. The maker keeps its memory from
// picture to picture; each result is valid until the next call. Failures throw PiconError
// naming the problem.
class SparkPictureMaker {
public:
    // The JPEG file from the picon file at `path`.
    std::span<const uint8_t> FromFile(const std::string& path, const PictureLook& look);

    // The JPEG file from a picon file's bytes.
    std::span<const uint8_t> FromBytes(std::span<const uint8_t> bytes, const PictureLook& look);

    // The JPEG file from a picture that is already 8-bit RGBA.
    std::span<const uint8_t> FromRgba(const RgbaPicture& rgba, const PictureLook& look);

    // The picture the receiver shows, before it is encoded: 8-bit RGBA, every pixel opaque,
    // 204 x 126 or, without resizing, the picon's own size. For JPEG data at its own size it
    // is the decoded file, which is what the receiver gets.
    const RgbaPicture& Render(std::span<const uint8_t> bytes, const PictureLook& look);
    const RgbaPicture& RenderRgba(const RgbaPicture& rgba, const PictureLook& look);

    // Whether the last picture went on black: chosen so, or a light logo under Auto.
    bool OnBlack() const { return onBlack_; }
    // True when the last picture went on black because it is invisible on white (background
    // Auto only).
    bool LightOnBlack() const { return lightOnBlack_; }

private:
    std::span<const uint8_t> Encode();

    std::vector<uint8_t> file_;
    DecodeScratch decoding_;
    RgbaPicture picture_;
    RgbaPicture scaled_;
    RgbaPicture resized_;
    std::vector<uint8_t> jpeg_;
    bool onBlack_ = false;
    bool lightOnBlack_ = false;
};

// The receiver's picture of a picon file's bytes, as SparkPictureMaker::Render makes it, and
// whether it went on black.
struct ReceiverPicture {
    RgbaPicture picture;
    bool onBlack = false;
};
ReceiverPicture RenderReceiverPicture(std::span<const uint8_t> bytes, const PictureLook& look);

// Flattens the RGBA picture on white and writes it as a JPEG file, replacing the file.
void SavePngAsJpeg(const RgbaPicture& picture, const std::string& path);

// Decodes the JPEG source, resizes it to 204 x 126 and writes it as SavePngAsJpeg writes.
// Source and target may be the same file; a source that cannot be read writes nothing.
void ResizeJpegFile(const std::string& sourcePath, const std::string& targetPath);

}  // namespace picon
