#pragma once
// The window's hand decisions written into the choices file at once.

#include <cstddef>
#include <vector>

#include "tables/parse_tables.h"

namespace picon {

// Writes the choices the channels hold now (a picon, or none) into the choices file at once,
// under the folder's lock: the lines that applied to them are replaced (channels of the same
// keys are one line), every other line is kept, damaged ones included, and the file is
// flushed to disk before it replaces the old one. Throws PiconError "Выбор не сохранён в
// <file>: <why>" when a channel has no transponder or the file cannot be read or written; the
// file is then as it was.
void SaveChoices(const ParseTables& tables, const std::vector<size_t>& indices);
void SaveChoice(const ParseTables& tables, size_t index);

// Removes the lines that apply to the channels, as SaveChoices replaces them: the rules decide
// their picons again.
void ForgetChoices(const ParseTables& tables, const std::vector<size_t>& indices);

}  // namespace picon
