/*
 * Prepares picture objects for new content, checking RGBA sizes before any pixel memory is taken.
 */
#include "export/picture.h"

#include "base/picon_error.h"

namespace picon {

void ThrowTooLarge(uint64_t width, uint64_t height) {
    throw PiconError("The picture is " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels, more than the 64 megapixels a picon may have.");
}

void CheckPictureSize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) {
        throw PiconError("The picture size " + std::to_string(width) + " x " +
                         std::to_string(height) + " is not valid.");
    }
    // Widened before multiplying, since 65536 x 65536 would overflow 32 bits; 8000 x 8000 is
    // exactly the limit and passes.
    if (static_cast<int64_t>(width) * height > kMaxPicturePixels) ThrowTooLarge(width, height);
}

// A refused size throws before the picture is touched. Bytes a reused picture already holds are
// not cleared, so the caller has to overwrite them.
void ShapeRgba(RgbaPicture& picture, int32_t width, int32_t height) {
    CheckPictureSize(width, height);
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(picture.RowBytes() * static_cast<size_t>(height));
}

// Drops what the previous picture left, which a file without a palette or transparency would
// otherwise inherit. Neither checks the size nor touches the pixels.
void StartDecodedPicture(PngPicture& picture, uint32_t width, uint32_t height, int colorType,
                         int bitDepth) {
    picture.palette.clear();
    picture.hasTransparency = false;
    picture.transparency.clear();
    picture.keyColor = {};
    picture.lowBytes.clear();
    picture.width = static_cast<int32_t>(width);
    picture.height = static_cast<int32_t>(height);
    picture.colorType = colorType;
    picture.bitDepth = bitDepth;
}

RgbaPicture MakeRgbaPicture(int32_t width, int32_t height) {
    RgbaPicture picture;
    ShapeRgba(picture, width, height);
    return picture;
}

}  // namespace picon
