#pragma once
// Reading a picon's picture. The extension decides only whether a file is a picon at all;
// what the file holds decides how it is read, as collections hold PNG data named .jpg and
// JPEG data named .png. The export, the browser, the hand-pick preview and the contact sheet
// all read pictures through here.

#include <cstdint>
#include <span>

#include "export/picture.h"

namespace picon {

enum class PictureSignature { Png, Jpeg, WebP, Gif, Bmp, Photoshop, Unknown };

PictureSignature SignatureOf(std::span<const uint8_t> bytes);

// Refuses a file that is neither a PNG nor a JPEG with a PiconError that says what it is when
// the signature tells.
[[noreturn]] void ThrowNotPngOrJpeg(PictureSignature signature);

// The picture as 8-bit RGBA (ConvertToRgba's result; a JPEG opaque), decoded as its signature
// says. Failures throw PiconError.
RgbaPicture DecodePicture(std::span<const uint8_t> bytes);

// What the decoders fill on the way to the RGBA picture, kept from picture to picture.
struct DecodeScratch {
    PngPicture png;
    RgbImage jpeg;
};

// The same into the caller's picture, with the caller's scratch, keeping their memory.
void DecodePicture(std::span<const uint8_t> bytes, RgbaPicture& rgba, DecodeScratch& scratch);

}  // namespace picon
