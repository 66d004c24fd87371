#pragma once
// The pass after the six key passes: channels still without a picon look for one in
// SNP_Picon/ by their own name, and those that find none are offered the closest ones.

#include "tables/parse_tables.h"

namespace picon {

// Gives every channel without a picon the picon of NamePiconList named by its name, in
// UTF-8 style or else in any common ASCII reading; failing both, by the name without a
// trailing quality word; failing that, by the name without a trailing time-shift mark
// ("(+2)"), whole or without its quality word. A channel whose picon an earlier channel took by
// name shares it: it is marked as a duplicate with a note naming those channels. A key match is
// never replaced. Picons are marked Used as the key passes mark theirs.
//
// Every channel left without a picon then gets up to three Suggestions, best first: picons
// one form of its name names (without the words picon names add or leave out, TV, Телеканал,
// Radio, HD...; with number words as digits; without a region word), whole or without such
// words of their own, scoring 0.5 and above; failing three of those, picons whose names are
// spelt alike, below 0.5. Suggestions give nothing by themselves.
void NamePass(ParseTables& tables);

}  // namespace picon
