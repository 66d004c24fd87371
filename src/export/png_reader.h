#pragma once
// PNG decoding as the file has it: no conversion but for 16-bit samples kept by their high
// byte and interlacing undone.
//
// Every failure is a PiconError whose what() names the problem; the export puts the path in
// front of it. gAMA chunks are not applied: samples are taken as the file stores them.

#include <cstddef>
#include <cstdint>

#include "export/picture.h"

namespace picon {

// Decodes a PNG file. Damaged data (CRC errors, truncation, broken image data) and sizes
// above kMaxPicturePixels are errors.
PngPicture DecodePng(const uint8_t* data, size_t size);

// The same into the caller's picture, keeping its memory, so that an export of thousands of
// picons does not take and give back pixel memory for each of them.
void DecodePng(const uint8_t* data, size_t size, PngPicture& picture);

// DecodePng takes most files through ReadPngWithLibdeflate and leaves the rest, damaged
// ones among them, to libpng alone: this.
void DecodePngWithLibpng(const uint8_t* data, size_t size, PngPicture& picture);

}  // namespace picon
