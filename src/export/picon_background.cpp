#include "export/picon_background.h"

#include <array>
#include <cmath>

namespace picon {

namespace {

// Luminance is kept in units of 1 / kScale.
constexpr int64_t kScale = 1'000'000;

// The linear light of each 8-bit sRGB value, times kScale.
const std::array<int32_t, 256>& LinearLight() {
    static const std::array<int32_t, 256> table = [] {
        std::array<int32_t, 256> t{};
        for (int v = 0; v < 256; ++v) {
            const double s = v / 255.0;
            const double linear = s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
            t[static_cast<size_t>(v)] = static_cast<int32_t>(std::lround(linear * kScale));
        }
        return t;
    }();
    return table;
}

// Relative luminance times kScale: 0.2126 R + 0.7152 G + 0.0722 B of the linear values.
inline int64_t Luminance(const std::array<int32_t, 256>& lin, unsigned r, unsigned g, unsigned b) {
    return (2126 * int64_t{lin[r]} + 7152 * int64_t{lin[g]} + 722 * int64_t{lin[b]}) / 10000;
}

// Contrast (L1 + 0.05) / (L2 + 0.05) >= 1.5 against white (L = 1) means L <= 0.65, against
// black (L = 0) L >= 0.025.
constexpr int64_t kVisibleOnWhite = 650'000;
constexpr int64_t kVisibleOnBlack = 25'000;

// The colour sample c of alpha a drawn on a background sample, as the flattening draws it.
inline unsigned On(unsigned background, unsigned c, unsigned a) {
    return (c * a + background * (255 - a) + 255) >> 8;
}

}  // namespace

bool InvisibleOnWhite(const PngPicture& rgba) {
    const std::array<int32_t, 256>& lin = LinearLight();
    bool transparent = false;
    uint64_t alphaSum = 0;  // coverage times 255
    uint64_t onWhite = 0;   // pixels that stand out from white
    uint64_t onBlack = 0;   // pixels that stand out from black
    for (int32_t y = 0; y < rgba.height; ++y) {
        const uint8_t* p = rgba.Row(y);
        for (int32_t x = 0; x < rgba.width; ++x, p += 4) {
            const unsigned a = p[3];
            if (a != 255) transparent = true;
            if (a == 0) continue;
            alphaSum += a;
            if (Luminance(lin, On(255, p[0], a), On(255, p[1], a), On(255, p[2], a)) <=
                kVisibleOnWhite) {
                ++onWhite;
            }
            if (Luminance(lin, On(0, p[0], a), On(0, p[1], a), On(0, p[2], a)) >= kVisibleOnBlack) {
                ++onBlack;
            }
        }
    }
    if (!transparent || alphaSum == 0) return false;
    // In units of 1/255 pixel: onWhite <= 2 % and onBlack >= 25 % of the coverage.
    return onWhite * 255 * 50 <= alphaSum && onBlack * 255 * 4 >= alphaSum;
}

}  // namespace picon
