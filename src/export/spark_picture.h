#pragma once
// The receiver's picture: the JPEG file a picon becomes in to_Korvex/. Every way of making
// one (the export, SavePngAsJpeg, ResizeJpegFile) goes through SparkPictureMaker, so all of
// them write the same bytes for the same picture.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "export/picture.h"

namespace picon {

// Makes the receiver's JPEG from a picon: decoded, brought to 8-bit RGBA, resized to
// 204 x 126 when asked (area-averaged, transparency weighted), drawn on white and encoded
// with the EncodeJpeg parameters. A JPEG picon that keeps its size is taken as it is, byte
// for byte. The maker keeps its memory from picture to picture; each result is valid until
// the next call. Failures throw PiconError naming the problem.
class SparkPictureMaker {
public:
    // From the picon file at `path`, which must be a PNG or a JPEG as `format` says.
    std::span<const uint8_t> FromFile(const std::string& path, PictureFormat format,
                                      bool resize);

    // From a picon file's bytes.
    std::span<const uint8_t> FromBytes(std::span<const uint8_t> bytes, PictureFormat format,
                                       bool resize);

    // From a picture that is already 8-bit RGBA.
    std::span<const uint8_t> FromRgba(const PngPicture& rgba, bool resize);

private:
    std::span<const uint8_t> Encode(const PngPicture& rgba, bool resize);

    std::vector<uint8_t> file_;
    PngPicture picture_;
    RgbImage rgb_;
    PngPicture resized_;
    std::vector<uint8_t> jpeg_;
};

// Flattens the RGBA picture on white and writes it as a JPEG file, replacing the file.
void SavePngAsJpeg(const PngPicture& picture, const std::string& path);

// The bytes of a JPEG file resized to 204 x 126 and encoded as SavePngAsJpeg encodes.
std::vector<uint8_t> ResizeJpeg(const uint8_t* data, size_t size);

// Decodes the JPEG source, resizes it to 204 x 126 and writes it as SavePngAsJpeg writes.
// Source and target may be the same file; a source that cannot be read writes nothing.
void ResizeJpegFile(const std::string& sourcePath, const std::string& targetPath);

}  // namespace picon
