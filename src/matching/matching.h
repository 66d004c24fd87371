#pragma once
// The six matching passes that give picon files to channels.

#include <cstdint>

#include "tables/parse_tables.h"

namespace picon {

// Runs pass 1 to 6 over the tables; any other number does nothing. A channel whose
// transponder is not in TpList has no keys to compare and takes part in no pass.
void MatchPass(ParseTables& tables, uint8_t pass);

}  // namespace picon
