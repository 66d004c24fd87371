#pragma once
// The memo reports on the last parse.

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

// The heading of report 5, also the hint of its button.
inline constexpr std::string_view kHowReportHeading = "Как каналы получили пиконы";
// The heading of the list of choices that the last parse could not apply, at the end of
// report 5.
inline constexpr std::string_view kSkippedChoicesHeading = "Выбор пиконов не применён:";

// How a channel got its picon, in a few Russian words: the pass and its keys, by name and
// in which style, by hand, or none.
std::string HowText(const PiconHow& how);

// The lines report 0 to 5 appends to the memo, in order; no line for any other number. Report 5 is
// one line per channel: provider, name, how it got its picon and the picon's file name.
std::vector<std::string> ShowReport(const ParseTables& tables, uint8_t report);

// What pressing a report button does: while nothing is parsed the button refuses (the
// caller shows kNotParsedMessage and appends nothing), otherwise it appends the report.
struct ReportPress {
    bool refused = false;
    std::vector<std::string> lines;
};
ReportPress PressReportButton(const ParseTables& tables, uint8_t report);

// What opening the picon page (or the overview) does before there is anything to show: it
// refuses while both the channel and the transponder tables are empty (the caller shows
// kNotParsedMessage and goes back to the parse page). Unlike the report buttons it asks for
// the tables, not for a finished parse: what a reader error part-way left in them can still
// be browsed.
bool PiconPageRefused(const ParseTables& tables);

}  // namespace picon
