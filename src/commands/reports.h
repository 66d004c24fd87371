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

// The lines report 0 to 4 appends to the memo, in order; no line for any other number.
std::vector<std::string> ShowReport(const ParseTables& tables, uint8_t report);

}  // namespace picon
