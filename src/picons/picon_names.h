#pragma once
// The two picon file-name schemes (E2 and Spark) and the hexadecimal text they use.

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/parse_tables.h"

namespace picon {

// The value of a hexadecimal piece of a picon name, digits in either case; 0 for an empty
// piece, one with any other character, or one too large for 32 bits.
int32_t HexToInt(std::string_view text);

// The value in capital hexadecimal digits without leading zeros ("0" for 0); a negative value
// is written as its 32-bit pattern.
std::string IntToHexTrim(int32_t value);

// The keys of an E2 picon name (service id, stream id, network id, and the namespace piece's
// position and frequency) into a fresh record; pieces that are missing or not hexadecimal
// leave 0.
void ParseE2PiconName(std::string_view name, Te2Picon& record);

// The keys of a Spark picon name (position, frequency, polarization, and the service id up to
// the extension) into a fresh record; a name without a polarization piece keeps 2.
void ParseSparkPiconName(std::string_view name, TSparkPicon& record);

// Whether a transponder's polarization letter is the vertical one ('V'); every other letter
// counts as horizontal.
bool IsVertical(char polarization);

// The Spark file name the receiver looks for: "0_0_0_" + longitude, frequency, 1 for vertical
// or 0, and the service id, in hexadecimal, then ".jpg".
std::string BuildSparkPiconName(const TChanel& channel, const Ttp& tp);

// Whether a file name is one BuildSparkPiconName makes: "0_0_0_", three hexadecimal pieces in
// capitals, 0 or 1, then ".jpg".
bool IsBuiltSparkName(std::string_view name);

}  // namespace picon
