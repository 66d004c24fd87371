#pragma once
// The matches list: every channel with its keys, how it got its picon and the picon, as a
// CSV file that a spreadsheet opens with Cyrillic intact (UTF-8 with a byte order mark,
// fields quoted as RFC 4180 says, lines ending in CR LF).

#include <string>
#include <string_view>

#include "tables/parse_tables.h"

namespace picon {

// The column names of the header row, in order.
inline constexpr std::string_view kMatchesHeader =
    "number,provider,name,satellite,frequency,polarization,sid,tsid,onid,how,picon,spark_name";

// The `how` column: pass1 ... pass6, name, hand, or none (also for a picon taken away).
std::string_view HowCode(const PiconHow& how);

// The whole file, byte order mark first.
std::string MatchesCsv(const ParseTables& tables);

// The suggestions list, in the same form: for every channel left without a picon, one row per
// picon of SNP_Picon/ offered for it, best first. The number is the channel's in the matches
// list, the rank 1 to 3, the picon relative to the working folder, the score 0..1 with a dot.
inline constexpr std::string_view kSuggestionsHeader = "number,name,rank,picon,score";
std::string SuggestionsCsv(const ParseTables& tables);

}  // namespace picon
