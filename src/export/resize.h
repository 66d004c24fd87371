#pragma once
// Scaling RGBA pictures to the receiver's picon size.

#include <cstdint>

#include "export/picture.h"

namespace picon {

// Scales an RGBA picture to newWidth x newHeight. Stretch mode 1 averages the source area
// covered by each target pixel, colour weighted by alpha so that transparent pixels lend no
// colour to the edges of a logo; mode 0 takes the nearest source pixel. At the picture's own
// size the result equals the source.
RgbaPicture ResizePng(const RgbaPicture& source, int32_t newWidth, int32_t newHeight,
                      uint8_t stretchMode);

// The same into the caller's picture, keeping its memory.
void ResizePng(const RgbaPicture& source, int32_t newWidth, int32_t newHeight, uint8_t stretchMode,
               RgbaPicture& target);

}  // namespace picon
