#pragma once
// The receiver's picture: the JPEG file a picon becomes in to_Korvex/. Every way of making
// one (the export, SavePngAsJpeg, ResizeJpegFile) goes through SparkPictureMaker, so all of
// them write the same bytes for the same picture.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "export/picon_background.h"
#include "export/picture.h"

namespace picon {

struct SparkPictureOptions {
    bool resize = true;       // bring the picture to 204 x 126
    bool keepAspect = false;  // with resize: fit inside 204 x 126, centred on the background
    PiconBackground background = PiconBackground::White;
};

// The size a width x height picture takes inside 204 x 126 with its proportions kept: one
// side fills the target, the other is rounded to the nearest pixel, at least 1.
struct PictureSize {
    int32_t width;
    int32_t height;
};
PictureSize FitInsideSparkPicon(int32_t width, int32_t height);

// Makes the receiver's JPEG from a picon: decoded as its content says (PNG or JPEG, whatever
// the extension), brought to 8-bit RGBA, resized to 204 x 126 when asked (area-averaged,
// transparency weighted; stretched, or fitted and centred), drawn on the background and
// encoded with the EncodeJpeg parameters. JPEG data that keeps its size is taken as it is,
// byte for byte; PNG data is always converted. The maker keeps its memory from picture to
// picture; each result is valid until the next call. Failures throw PiconError naming the
// problem.
class SparkPictureMaker {
public:
    // From the picon file at `path`.
    std::span<const uint8_t> FromFile(const std::string& path, const SparkPictureOptions& options);

    // From a picon file's bytes.
    std::span<const uint8_t> FromBytes(std::span<const uint8_t> bytes,
                                       const SparkPictureOptions& options);

    // From a picture that is already 8-bit RGBA.
    std::span<const uint8_t> FromRgba(const PngPicture& rgba, const SparkPictureOptions& options);

    // True when the last picture went on black because it is invisible on white (background
    // Auto only).
    bool LightOnBlack() const { return lightOnBlack_; }

private:
    std::span<const uint8_t> Encode(const PngPicture& rgba, const SparkPictureOptions& options);

    std::vector<uint8_t> file_;
    PngPicture picture_;
    RgbImage rgb_;
    PngPicture scaled_;
    PngPicture resized_;
    std::vector<uint8_t> jpeg_;
    bool lightOnBlack_ = false;
};

// Flattens the RGBA picture on white and writes it as a JPEG file, replacing the file.
void SavePngAsJpeg(const PngPicture& picture, const std::string& path);

// The bytes of a JPEG file resized to 204 x 126 and encoded as SavePngAsJpeg encodes.
std::vector<uint8_t> ResizeJpeg(const uint8_t* data, size_t size);

// Decodes the JPEG source, resizes it to 204 x 126 and writes it as SavePngAsJpeg writes.
// Source and target may be the same file; a source that cannot be read writes nothing.
void ResizeJpegFile(const std::string& sourcePath, const std::string& targetPath);

}  // namespace picon
