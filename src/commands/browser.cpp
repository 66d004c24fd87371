#include "commands/browser.h"

namespace picon {

int32_t StepChanel(ParseTables& tables, StepMode, bool) {
    tables.CurChanel = -1;
    return -1;
}
std::string LowerCase(std::string_view text) { return std::string(text); }
std::string MakeSearchText(std::string_view editText) { return std::string(editText); }
bool NameMatches(const TChanel&, std::string_view) { return false; }

}  // namespace picon
