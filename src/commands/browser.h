#pragma once
// The channel browser's stepping, search and hand pick, without widgets.

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/parse_tables.h"

namespace picon {

enum class StepMode : uint8_t {
    Previous = 0,
    Next = 1,
    Show = 2,
    SearchForward = 3,
    SearchBackward = 4
};

// Shown when a step finds no channel (and when a pick has no channel to give the picon to).
inline constexpr std::string_view kNoChannelMessage = "Нет каналов для отображения!";
// Shown when a search button is pressed with a blank search text.
inline constexpr std::string_view kEnterNameMessage = "Введите имя канала!";

// Chooses the channel to show, stores it in CurChanel and returns it; -1 when none
// qualifies. onlyWithoutPicon is the state of the "only channels without picon" box.
// The search modes look for tables.SearchText.
int32_t StepChanel(ParseTables& tables, StepMode mode, bool onlyWithoutPicon);

// Lower-cases Latin and Cyrillic letters (Ё/ё included) of a UTF-8 text; every other
// byte stays as it is.
std::string LowerCase(std::string_view text);

// The search text as the search buttons store it: trimmed and lower-cased.
std::string MakeSearchText(std::string_view editText);

// True when searchText occurs in the channel's name, trimmed and lower-cased.
bool NameMatches(const TChanel& channel, std::string_view searchText);

// The picture box's hint for a channel: how it got its picon, and the picon's full path.
std::string PiconToolTip(const TChanel& channel);

// Gives the channel at CurChanel the picon file chosen by hand. The found count rises only
// when the channel had no picon yet, and never beyond ChanelCount. False, with nothing
// changed, when no channel is shown.
bool GivePiconByHand(ParseTables& tables, const std::string& piconFile);

}  // namespace picon
