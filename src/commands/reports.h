#pragma once
// The five memo reports on the last parse.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/parse_tables.h"

namespace picon {

// Shown instead of a report (and instead of the picon page) while nothing is parsed.
inline constexpr std::string_view kNotParsedMessage =
    "Необходимо сначала выполнить парсинг xml файлов!\r       Для этого нажмите кнопку "
    "\"Парсинг\"!      ";

// Printed in report 2 in place of the transponder's values when a channel's transponder is
// not in TpList.
inline constexpr std::string_view kNoTransponderValue = "-";

// The lines report 0 to 4 appends to the memo, in order; no line for any other number.
std::vector<std::string> ShowReport(const ParseTables& tables, uint8_t report);

// What pressing a report button does: while nothing is parsed the button refuses (the
// caller shows kNotParsedMessage and appends nothing), otherwise it appends the report.
struct ReportPress {
    bool refused = false;
    std::vector<std::string> lines;
};
ReportPress PressReportButton(const ParseTables& tables, uint8_t report);

}  // namespace picon
