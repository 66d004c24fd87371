#pragma once
// A decoded PNG of any colour type and depth as 8-bit RGBA.

#include "export/picture.h"

namespace picon {

// The decoded picture in its 8-bit RGBA form, written into `rgba` (its memory kept from
// picture to picture). 16-bit samples count by their high byte. The tRNS colour of a grey or
// RGB picture is transparent (alpha 0, its colour kept), a 16-bit one compared on the full
// sample. A palette index beyond the PLTE entries throws "There is no such palette entry.".
// An 8-bit RGBA picture hands its pixel memory over: `picture` is used up.
void ConvertToRgba(PngPicture& picture, RgbaPicture& rgba);

}  // namespace picon
