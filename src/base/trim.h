#pragma once
// The one trim rule of the receiver's texts, shared by the XML scanner, the picon names and
// the window's edit boxes.

#include <string>
#include <string_view>

namespace picon {

// Characters with codes 0 to 32 are taken off both ends, as the receiver's tools do.
inline std::string_view TrimView(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
    return text.substr(b, e - b);
}

inline std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

}  // namespace picon
