#pragma once
// The bundled demo working folder: a small receiver export and picons of both schemes,
// made from fixed content so that every run writes the same folder.

#include <filesystem>
#include <string>

namespace demo {

// The file in a demo folder that marks it as ours, so that a rerun may replace its content.
inline constexpr const char* kMarkerName = ".picon-demo";

// Writes from_Korvex/tv_prog.xml, from_Korvex/sat.xml, the picons in E2_Picon/ and
// Spark_Picon/ and an empty to_Korvex/ below `folder`, creating it when missing. A folder
// written before (it holds the marker) has its old files there replaced; any other folder
// that is not empty is refused. Needs a QGuiApplication for the fonts. Throws
// std::runtime_error naming the file and the problem.
void WriteDemoFolder(const std::filesystem::path& folder);

}  // namespace demo
