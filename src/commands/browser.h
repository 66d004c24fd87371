#pragma once
// The channel browser's stepping and search, without widgets.

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/parse_tables.h"

namespace picon {

enum class StepMode : uint8_t { Previous = 0, Next = 1, Show = 2, SearchForward = 3, SearchBackward = 4 };

// Chooses the channel to show, stores it in CurChanel and returns it; -1 when none
// qualifies. onlyWithoutPicon is the state of the "only channels without picon" box.
int32_t StepChanel(ParseTables& tables, StepMode mode, bool onlyWithoutPicon);

// Lower-cases Latin and Cyrillic letters (Ё/ё included) of a UTF-8 text.
std::string LowerCase(std::string_view text);

// The search text as the search buttons store it: trimmed and lower-cased.
std::string MakeSearchText(std::string_view editText);

// True when searchText occurs in the channel's name, trimmed and lower-cased.
bool NameMatches(const TChanel& chanel, std::string_view searchText);

}  // namespace picon
