#pragma once
// The pass after the six key passes: channels still without a picon look for one in
// SNP_Picon/ by their own name.

#include "tables/parse_tables.h"

namespace picon {

// Gives every channel without a picon the picon of NamePiconList named by its name, in
// UTF-8 style or else in any common ASCII reading; failing both, by the name without a
// trailing quality word; failing that, by the name without a trailing time-shift mark
// ("(+2)"), whole or without its quality word. A channel whose picon an earlier channel took by
// name shares it: it is marked as a duplicate with a note naming those channels. A key match is
// never replaced. Picons are marked Used as the key passes mark theirs.
void NamePass(ParseTables& tables);

}  // namespace picon
