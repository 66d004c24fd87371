#pragma once
// RGBA pictures drawn on white (or black), as the receiver's JPEG files have no transparency.

#include <cstdint>

#include "export/picture.h"

namespace picon {

// The picture drawn on a grey background (255 white, 0 black), in its own memory: each colour
// sample becomes (c * a + background * (255 - a) + 255) div 256 and each alpha 255.
void FlattenInPlace(RgbaPicture& picture, uint8_t background);

}  // namespace picon
