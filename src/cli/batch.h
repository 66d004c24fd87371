#pragma once
// The headless `batch` command: the parse, the reports and the export without a window.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace picon {

// The usage text that --help prints and bad usage shows, for the program called `program`.
std::string BatchUsage(std::string_view program = "picon-converter");

// args are the words after "batch". stdout gets the status line the parse ends with, the
// reports asked for and the export summary; err gets the progress texts and the errors.
// Returns the process exit status: 0 done, 1 the parse or the export failed or `out` could
// not be written, 2 bad usage. The usage names the program as `program`.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             std::string_view program = "picon-converter");

}  // namespace picon
