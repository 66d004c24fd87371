#pragma once
// CSV read back as a spreadsheet would take it, to check what the matches list writes.

#include <string>
#include <string_view>
#include <vector>

namespace picon::test {

// The records of an RFC 4180 text, each ended by CR LF: quoted fields may hold commas,
// doubled quotes and line breaks. False when it is not such a text (an unterminated quote, a
// bare CR, LF or quote outside quotes, a last record without its CR LF).
bool ReadCsv(std::string_view text, std::vector<std::vector<std::string>>& records);

}  // namespace picon::test
