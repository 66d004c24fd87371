#include "export/picon_background.h"

#include <array>
#include <cmath>

namespace picon {

namespace {

// Relative luminance is summed in units of 1 / (10000 x 65535): each channel's weight
// (0.2126, 0.7152, 0.0722, times 10000) times its linear light (times 65535). The largest sum,
// 10000 x 65535, fits 32 bits.
struct LuminanceTables {
    std::array<uint32_t, 256> red, green, blue;
};

const LuminanceTables& Tables() {
    static const LuminanceTables tables = [] {
        LuminanceTables t{};
        for (int v = 0; v < 256; ++v) {
            const double s = v / 255.0;
            const double linear = s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
            const double light = std::round(linear * 65535);
            const auto i = static_cast<size_t>(v);
            t.red[i] = static_cast<uint32_t>(2126 * light);
            t.green[i] = static_cast<uint32_t>(7152 * light);
            t.blue[i] = static_cast<uint32_t>(722 * light);
        }
        return t;
    }();
    return tables;
}

// A contrast ratio (L1 + 0.05) / (L2 + 0.05) of at least 1.5 against white (L = 1) means
// L <= 0.65, against black (L = 0) L >= 0.025.
constexpr uint32_t kVisibleOnWhite = 6500u * 65535u;
constexpr uint32_t kVisibleOnBlack = 250u * 65535u;

// The colour sample c of alpha a drawn on a background sample, as the flattening draws it.
inline unsigned On(unsigned background, unsigned c, unsigned a) {
    return (c * a + background * (255 - a) + 255) >> 8;
}

bool HasTransparency(const RgbaPicture& rgba) {
    for (int32_t y = 0; y < rgba.height; ++y) {
        const uint8_t* p = rgba.Row(y);
        for (int32_t x = 0; x < rgba.width; ++x) {
            if (p[4 * x + 3] != 255) return true;
        }
    }
    return false;
}

}  // namespace

bool InvisibleOnWhite(const RgbaPicture& rgba) {
    // Opaque pictures look the same on every background.
    if (!HasTransparency(rgba)) return false;
    const LuminanceTables& t = Tables();
    auto luminance = [&t](unsigned r, unsigned g, unsigned b) {
        return t.red[r] + t.green[g] + t.blue[b];
    };
    uint64_t alphaSum = 0;  // coverage times 255
    uint64_t onWhite = 0;   // pixels that stand out from white
    uint64_t onBlack = 0;   // pixels that stand out from black
    const uint64_t pixels = static_cast<uint64_t>(rgba.width) * rgba.height;
    for (int32_t y = 0; y < rgba.height; ++y) {
        const uint8_t* p = rgba.Row(y);
        for (int32_t x = 0; x < rgba.width; ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 0) continue;
            alphaSum += a;
            if (a == 255) {  // drawn on either background it keeps its colour
                const uint32_t l = luminance(p[0], p[1], p[2]);
                onWhite += l <= kVisibleOnWhite;
                onBlack += l >= kVisibleOnBlack;
                continue;
            }
            onWhite +=
                luminance(On(255, p[0], a), On(255, p[1], a), On(255, p[2], a)) <= kVisibleOnWhite;
            onBlack += luminance(On(0, p[0], a), On(0, p[1], a), On(0, p[2], a)) >= kVisibleOnBlack;
        }
        // Most logos show on white: stop as soon as even a fully opaque rest of the picture
        // could not bring the share that stands out below 2 %.
        const uint64_t rest = pixels - static_cast<uint64_t>(y + 1) * rgba.width;
        if (onWhite * 255 * 50 > alphaSum + 255 * rest) return false;
    }
    if (alphaSum == 0) return false;  // nothing to see on any background
    // In units of 1/255 pixel: onWhite <= 2 % and onBlack >= 25 % of the coverage.
    return onWhite * 255 * 50 <= alphaSum && onBlack * 255 * 4 >= alphaSum;
}

}  // namespace picon
