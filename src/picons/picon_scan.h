#pragma once
// Listing of the picon folders into E2PiconList, SparkPiconList and, when SNP_Picon/ exists,
// NamePiconList.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "tables/parse_tables.h"
#include "tables/status.h"

namespace picon {

// Which naming scheme a picon folder holds, and so which table it fills.
enum class PiconKind { E2, Spark, Name };

// Scans BaseDir/E2_Picon/ then BaseDir/Spark_Picon/, keeping the picons whose position is
// a longitude of a satellite in use, then, when it exists, BaseDir/SNP_Picon/ (picons named
// by channel name; NamePiconFolder tells that it was there). A folder that cannot be listed stays
// empty; only running out of memory throws.
void ScanPicons(ParseTables& tables, const StatusFn& status);

// Appends one record per file of `folder` to the table of `kind`, in byte-wise order of the
// file names, dropping picons whose Position is not in SatLongitudeList (E2, Spark) or
// whose name has no NamePiconStem (Name). Hidden entries (on
// Linux names beginning with ".", on Windows the hidden and system attributes), directories
// (also through symbolic links) and anything else that is not a regular file are left out;
// subfolders are not entered. FileName is the folder's absolute path with symbolic links
// resolved, the platform's separator and the name as listed. A folder that is missing or
// cannot be listed adds nothing; an error part-way keeps what was listed before it. The
// process's current folder is never changed. Throws only std::bad_alloc.
void ScanPiconFolder(ParseTables& tables, const std::filesystem::path& folder, PiconKind kind);

// The name of a picon named by channel name without its extension, .png, .jpg or .jpeg in
// any case; empty for any other file.
std::string_view NamePiconStem(std::string_view fileName);

// True when `value` is one of the longitudes in SatLongitudeList.
bool IsLongitudeListed(const ParseTables& tables, int32_t value);

}  // namespace picon
