#pragma once
// Listing of the two picon folders into E2PiconList and SparkPiconList.

#include "tables/parse_tables.h"
#include "tables/status.h"

namespace picon {

// Scans BaseDir/E2_Picon/ then BaseDir/Spark_Picon/, keeping the picons whose position is
// a longitude of a satellite in use. Never throws: a folder that cannot be listed stays empty.
void ScanPicons(ParseTables& tables, const StatusFn& status);

}  // namespace picon
