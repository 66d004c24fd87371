#include "matching/matching.h"

namespace picon {

void MatchPass(ParseTables&, uint8_t) {}

}  // namespace picon
