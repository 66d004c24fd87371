#pragma once
// A decoded PNG of any colour type and depth as 8-bit RGBA.

#include "export/picture.h"

namespace picon {

// Replaces the picture by its 8-bit RGBA form. 16-bit samples count by their high byte. The
// tRNS colour of a grey or RGB picture is transparent (alpha 0, its colour kept), a 16-bit
// one compared on the full sample. A palette index beyond the PLTE entries
// throws "There is no such palette entry." and leaves the picture as it was.
void ConvertToRgba(PngPicture& picture);

}  // namespace picon
