#pragma once
// RGBA pictures drawn on white (or black), as the receiver's JPEG files have no transparency.

#include <cstdint>
#include <vector>

#include "export/picture.h"

namespace picon {

// The RGB bytes of an RGBA picture drawn on white: (c * a + 255 * (255 - a) + 255) div 256.
std::vector<uint8_t> FlattenOnWhite(const RgbaPicture& picture);
void FlattenOnWhite(const RgbaPicture& picture, std::vector<uint8_t>& rgb);

// The same flattening in the picture's own memory; its alpha bytes become 255.
void FlattenOnWhiteInPlace(RgbaPicture& picture);

// The flattening on any grey background (255 white, 0 black), in the picture's own memory:
// (c * a + background * (255 - a) + 255) div 256.
void FlattenInPlace(RgbaPicture& picture, uint8_t background);

}  // namespace picon
