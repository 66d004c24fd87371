#pragma once
// Readers of the receiver's two exports, tv_prog.xml (channels) and sat.xml (satellites and
// their transponders). Only the satellites that some channel uses are read.

#include <string>
#include <string_view>

#include "tables/parse_tables.h"
#include "tables/status.h"

namespace picon {

// Empties the tables, then reads BaseDir/from_Korvex/tv_prog.xml into ChanelList, collects
// SatKeyList, and reads BaseDir/from_Korvex/sat.xml into TpList and SatLongitudeList,
// reporting each step through `status`. Throws PiconError on an unguarded conversion or an
// export that cannot be read; what was read stays in the tables.
void LoadReceiverLists(ParseTables& tables, const StatusFn& status);

// Appends a channel for every "prog" tag inside the "programs" elements of `text` (the whole
// export as LoadXmlText gives it). An integer key that does not convert throws PiconError:
// "'<value>' is not a valid integer value", then a line naming `fileName` and the number of
// the prog tag in the file. The channels read so far stay, the failing one with the fields
// it got before the bad key.
void ParseTvProgXml(std::string_view text, TArrChanel& channels,
                    std::string_view fileName = "tv_prog.xml");

// Appends to tables.TpList the transponders of every "sat" element of `text` whose sat_key
// is in tables.SatKeyList, and the satellite's longitude to tables.SatLongitudeList when it
// is a number. An integer of a transponder that does not convert (the satellite's longitude
// included) throws PiconError as ParseTvProgXml does, naming the sat and transponder numbers.
void ParseSatXml(std::string_view text, ParseTables& tables, std::string_view fileName = "sat.xml");

// Fills SatKeyList with the distinct SatKey values of ChanelList, in order of first appearance.
void CollectSatKeys(ParseTables& tables);

// Whether the integer in `text` is in SatKeyList; a text that does not convert never is.
bool IsSatKeyListed(const ParseTables& tables, std::string_view text);

}  // namespace picon
