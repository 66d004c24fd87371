#pragma once
// The background a picon's transparency is drawn on. The receiver's JPEG has no transparency,
// so every transparent pixel takes a background colour; white is the rule, but a logo drawn
// in white or light colours vanishes on it and goes on black instead.

#include <cstdint>

#include "export/picture.h"

namespace picon {

enum class PiconBackground {
    Auto,   // white, light logos on black
    White,  // always white
    Black,  // always black
};

// A pixel stands out from a background when its colour drawn on it has a contrast ratio of at
// least 1.5 : 1 against it (relative luminance of sRGB as in WCAG 2).
//
// An 8-bit RGBA picture is invisible on white when it has transparency, at most 2 % of its
// coverage (the sum of its alpha, in whole pixels) stands out from white, and at least a
// quarter of it stands out from black. Opaque pictures look the same on every background;
// fully transparent ones and logos that show on neither are left on white.
bool InvisibleOnWhite(const RgbaPicture& rgba);

}  // namespace picon
