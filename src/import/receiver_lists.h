#pragma once
// Readers of the receiver's two exports, tv_prog.xml and sat.xml.

#include <string>
#include <string_view>

#include "tables/parse_tables.h"
#include "tables/status.h"

namespace picon {

// Empties the tables, then reads BaseDir/from_Korvex/tv_prog.xml into ChanelList, collects
// SatKeyList, and reads BaseDir/from_Korvex/sat.xml into TpList and SatLongitudeList.
// Throws PiconError on an unguarded conversion or an export that cannot be read; what was
// read stays in the tables.
void LoadReceiverLists(ParseTables& tables, const StatusFn& status);

}  // namespace picon
