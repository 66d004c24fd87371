#pragma once
// Text that must be well-formed UTF-8 whatever bytes it was made of: file names, lines of the
// choices file, the texts the window and the batch command show.

#include <string>
#include <string_view>

namespace picon {

// The text decoded from UTF-8 and written back as well-formed UTF-8: every well-formed
// character (one to four bytes, no overlong forms, no surrogates, at most U+10FFFF) is kept,
// every byte that does not belong to one becomes U+FFFD.
std::string DecodeUtf8(std::string_view text);

}  // namespace picon
