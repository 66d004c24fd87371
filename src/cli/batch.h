#pragma once
// The headless `batch` command: the parse, the reports and the export without a window.

#include <ostream>
#include <string>
#include <vector>

namespace picon {

// args are the words after "batch". Returns the process exit status.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace picon
