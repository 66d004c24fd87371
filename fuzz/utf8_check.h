/*
 * Checks a byte string one UTF-8 sequence at a time and returns false at the first malformed one;
 * empty text passes.
 */
#pragma once
// Names reach the window and the reports as UTF-8; whatever an export held, the readers must
// hand on well-formed text.
#include <cstdint>
#include <string_view>

namespace fuzzcheck {

inline bool IsWellFormedUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<uint8_t>(text[i]);
        size_t len;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Subtracting keeps the test free of overflow. A lone 0xE2 at the end leaves 1 byte
        // against a len of 3 and fails before the loop could read past the view.
        if (text.size() - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            const auto t = static_cast<uint8_t>(text[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // The bytes C0 80 decode to 0 with len 2, under the least value 0x80, so this overlong
        // form is refused.
        if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

}  // namespace fuzzcheck
