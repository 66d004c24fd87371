#pragma once
// The working folder as the receiver's owner lays it out: the one description of its
// folders and files, which the parse, the scan, the export, the choices and the start rules
// build their paths from. BaseDir is the folder that holds them.

#include <string>
#include <string_view>

namespace picon {

inline constexpr std::string_view kExportsFolder = "from_Korvex";  // the receiver's exports
inline constexpr std::string_view kTvProgFile = "tv_prog.xml";     // in kExportsFolder
inline constexpr std::string_view kSatFile = "sat.xml";            // in kExportsFolder
inline constexpr std::string_view kE2PiconFolder = "E2_Picon";
inline constexpr std::string_view kSparkPiconFolder = "Spark_Picon";
inline constexpr std::string_view kNamePiconFolder = "SNP_Picon";  // optional
inline constexpr std::string_view kOutputFolder = "to_Korvex";     // what the export writes
inline constexpr std::string_view kChoicesFileName = "picon-choices.txt";
// The program's own folder for pictures picked by hand from outside the working folder: the
// choices file names the copies kept there, so a pick lasts when the original goes.
inline constexpr std::string_view kHandPiconFolder = "Hand_Picon";

// The path, as core text, of one of the receiver's export files in the working folder
// `baseDir` (which ends in the separator).
std::string ExportFilePath(const std::string& baseDir, std::string_view file);

// The path, as core text, of a folder or file directly in the working folder `baseDir`: one
// of the names above.
std::string WorkingFolderPath(const std::string& baseDir, std::string_view name);

}  // namespace picon
