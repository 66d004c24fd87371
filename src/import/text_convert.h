#pragma once
// Conversions of attribute values read from the receiver's exports.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace picon {

// A signed 32-bit integer: optional leading blanks, an optional sign, then decimal digits,
// or hexadecimal digits after "$", "x", "X", "0x" or "0X". The value, with its sign, must lie
// in the signed 32-bit range in either base ("$FFFFFFFF" is too large, "-$80000000" is the
// lowest value). Nothing may follow the digits. nullopt when the text does not convert.
std::optional<int32_t> TryStrToInt(std::string_view text);

// As TryStrToInt; throws PiconError with InvalidIntegerText(text) when it does not convert.
int32_t StrToInt(std::string_view text);

// "'<text>' is not a valid integer value".
std::string InvalidIntegerText(std::string_view text);

}  // namespace picon
