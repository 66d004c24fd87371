#include "picons/picon_names.h"

namespace picon {

int32_t HexToInt(std::string_view) { return 0; }
std::string IntToHexTrim(int32_t) { return "0"; }
void ParseE2PiconName(std::string_view, Te2Picon& record) { record = Te2Picon{}; }
void ParseSparkPiconName(std::string_view, TSparkPicon& record) { record = TSparkPicon{}; }
bool IsVertical(char polarization) { return polarization == 'V'; }
std::string BuildSparkPiconName(const TChanel&, const Ttp&) { return {}; }

}  // namespace picon
