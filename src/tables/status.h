#pragma once
#include <functional>
#include <string>

namespace picon {

// Receives each status text as the parse produces it (the text of the status bar's panel).
// The window forwards it to the status bar, the batch command to stderr.
using StatusFn = std::function<void(const std::string&)>;

}  // namespace picon
