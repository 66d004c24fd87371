#include "export/spark_picture.h"

#include <cstring>

#include "export/flatten.h"
#include "export/jpeg_codec.h"
#include "export/png_reader.h"
#include "export/png_to_rgba.h"
#include "export/resize.h"
#include "fileio/whole_file.h"
#include "tables/parse_tables.h"

namespace picon {

std::span<const uint8_t> SparkPictureMaker::FromFile(const std::string& path,
                                                     PictureFormat format, bool resize) {
    ReadWholeFile(path, file_);
    return FromBytes(file_, format, resize);
}

std::span<const uint8_t> SparkPictureMaker::FromBytes(std::span<const uint8_t> bytes,
                                                      PictureFormat format, bool resize) {
    switch (format) {
        case PictureFormat::Png:
            DecodePng(bytes.data(), bytes.size(), picture_);
            ConvertToRgba(picture_);
            return Encode(picture_, resize);
        case PictureFormat::Jpeg: {
            if (!resize) return bytes;
            DecodeJpeg(bytes.data(), bytes.size(), rgb_);
            ShapeRgba(picture_, rgb_.width, rgb_.height);
            const uint8_t* in = rgb_.pixels.data();
            uint8_t* out = picture_.pixels.data();
            for (size_t i = 0, n = static_cast<size_t>(rgb_.width) * rgb_.height; i < n; ++i) {
                std::memcpy(out + 4 * i, in + 3 * i, 3);
                out[4 * i + 3] = 255;
            }
            return Encode(picture_, resize);
        }
        case PictureFormat::Other:
            break;
    }
    throw PiconError("The picture is neither a PNG nor a JPEG.");
}

std::span<const uint8_t> SparkPictureMaker::FromRgba(const PngPicture& rgba, bool resize) {
    return Encode(rgba, resize);
}

std::span<const uint8_t> SparkPictureMaker::Encode(const PngPicture& rgba, bool resize) {
    if (resize) {
        ResizePng(rgba, kSparkPiconWidth, kSparkPiconHeight, 1, resized_);
    } else {
        ResizePng(rgba, rgba.width, rgba.height, 1, resized_);
    }
    FlattenOnWhiteInPlace(resized_);
    EncodeFlattenedJpeg(resized_, jpeg_);
    return jpeg_;
}

void SavePngAsJpeg(const PngPicture& picture, const std::string& path) {
    SparkPictureMaker maker;
    WriteFileReplacing(path, maker.FromRgba(picture, false));
}

std::vector<uint8_t> ResizeJpeg(const uint8_t* data, size_t size) {
    SparkPictureMaker maker;
    const std::span<const uint8_t> jpeg =
        maker.FromBytes({data, size}, PictureFormat::Jpeg, true);
    return {jpeg.begin(), jpeg.end()};
}

void ResizeJpegFile(const std::string& sourcePath, const std::string& targetPath) {
    SparkPictureMaker maker;
    WriteFileReplacing(targetPath, maker.FromFile(sourcePath, PictureFormat::Jpeg, true));
}

}  // namespace picon
