#pragma once
// The working folder: the one holding from_Korvex/, E2_Picon/, Spark_Picon/ and to_Korvex/,
// as the window and the batch command fix it, and the window's choice of another one.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "tables/parse_tables.h"

namespace picon {

// What the status bar says once the user has chosen another working folder; the folder
// follows it.
inline constexpr std::string_view kWorkingFolderStatus = "Рабочая папка: ";

// `dir`, or the process's current folder when there is none, made absolute and ending in
// the platform's separator, as BaseDir is kept.
std::string WorkingFolder(const std::optional<std::string>& dir);

// The process's current folder as the core keeps paths (empty when the system cannot tell it),
// and the change to another one, named so: what the window does at start.
std::string CurrentFolder();
std::error_code EnterFolder(const std::string& folder);

// What the settings page's folder row says about a working folder without the receiver's
// lists: which of from_Korvex/tv_prog.xml and from_Korvex/sat.xml it lacks ("В папке нет
// from_Korvex/sat.xml"); empty when both are there. `paths` gets the missing files' whole
// paths, one a line.
std::string MissingListsText(const std::string& baseDir, std::string* paths = nullptr);

// Makes `folder` the working folder of `tables` as a new start would: every table and shared
// variable back to its start value, nothing parsed. Returns the status text naming the folder.
std::string RebaseWorkingFolder(ParseTables& tables, const std::string& folder);

}  // namespace picon
