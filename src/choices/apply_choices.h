#pragma once
// The choices file applied after the matching passes.

#include <string>
#include <vector>

#include "tables/parse_tables.h"

namespace picon {

// Applies the choices file of tables.BaseDir to the channels, after the matching passes: a
// pick gives the channel the picon (rule Hand), a removal takes its picon away (rule
// Removed). A choice applies to every channel that carries its keys and name; failing that,
// to the channels of its keys; a choice whose keys no channel carries falls back on its name:
// onto the one channel of that name on its position that no other choice claims (with several
// the line is ambiguous, and skipped). Each receiver file takes the decision of the latest line
// that applies to one of its channels, for all of them (DecideReceiverFile); when its lines
// disagree the file's Conflict names the line taken.
// Choices whose channel or picon is not there and damaged lines are skipped, each with a
// message naming the file and the line, stored in tables.SkippedChoices and returned. A
// missing file applies nothing. Never changes the file.
std::vector<std::string> ApplyChoices(ParseTables& tables);

}  // namespace picon
