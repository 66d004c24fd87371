#pragma once
// The two picon file-name schemes (E2 and Spark) and the hexadecimal text they use.

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/parse_tables.h"

namespace picon {

int32_t HexToInt(std::string_view text);
std::string IntToHexTrim(int32_t value);
void ParseE2PiconName(std::string_view name, Te2Picon& record);
void ParseSparkPiconName(std::string_view name, TSparkPicon& record);
bool IsVertical(char polarization);
std::string BuildSparkPiconName(const TChanel& channel, const Ttp& tp);

}  // namespace picon
