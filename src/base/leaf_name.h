#pragma once
// The file's own name at the end of a path, for the reports, the overview, the extension rule
// and the scan of picons named by channel name alike.

#include <string_view>

namespace picon {

// The name after the last separator of `path`, a path as UTF-8 text; `path` itself without
// one. The separator is '/', and where the platform's separator is the backslash, '\\' too
// (so a Linux file name may hold a backslash). The result points into `path`.
std::string_view LeafName(std::string_view path);

}  // namespace picon
