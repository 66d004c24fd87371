#pragma once
// The headless `batch` command: the parse, the reports and the export without a window.

#include <ostream>
#include <string>
#include <vector>

namespace picon {

// The usage text that --help prints and bad usage shows.
std::string BatchUsage();

// args are the words after "batch". stdout gets the status line the parse ends with, the
// reports asked for and the export summary; err gets the progress texts and the errors.
// Returns the process exit status: 0 done, 1 the parse or the export failed or `out` could
// not be written, 2 bad usage.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace picon
