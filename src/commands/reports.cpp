#include "commands/reports.h"

namespace picon {

std::vector<std::string> ShowReport(const ParseTables&, uint8_t) { return {}; }

}  // namespace picon
