#pragma once
// The channel browser's stepping, search and hand pick, without widgets.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "picons/receiver_files.h"  // the window decides for receiver files through here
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

// True when searchText occurs in the channel's name, trimmed and lower-cased, ё and е
// taken for one letter.
bool NameMatches(const TChanel& channel, std::string_view searchText);

// The picture box's hint for a channel: how it got its picon, and the picon's full path, or the
// picons offered to it.
std::string PiconToolTip(const TChanel& channel);

// The picon page's texts for the channel at `index`, ready to show, each named after the
// control that shows it. A channel whose transponder is not in TpList has blank transponder
// texts and no Spark name.
struct BrowserPanels {
    std::string status;     // the status bar: the count line and the channel's number
    std::string satellite;  // P_Sat
    std::string provider;   // P_Prov
    std::string channel;    // P_Chanel
    std::string frequency;  // P_ChP: the frequency, a blank and the polarization letter
    std::string sid;        // P_sid
    std::string tsid;       // P_tiD
    std::string onid;       // P_ONID
    std::string piconName;  // p_picName: the name the export gives the channel's picon
    std::string toolTip;    // the picture's hint, as PiconToolTip words it
};
BrowserPanels BrowserPanelTexts(const ParseTables& tables, int32_t index);

// Gives the channel at CurChanel the picon file chosen by hand. The found count rises only
// when the channel had no picon yet, and never beyond ChanelCount. False, with nothing
// changed, when no channel is shown.
bool GivePiconByHand(ParseTables& tables, const std::string& piconFile);

// The status line's word on files dragged onto a picture or a cell that are no hand pick.
inline constexpr std::string_view kDropRefusedStatus = "Можно бросить один рисунок PNG или JPEG";

// The picture box's menu item that takes the shown channel's picon away.
inline constexpr std::string_view kRemovePiconAction = "Убрать пикон у канала";

// The picture box's menu item that gives the shown channel back what the rules give.
inline constexpr std::string_view kReturnAutomaticAction = "Вернуть автоматический выбор";

// The hand pick as the window's picon page and overview make it: the channel at CurChanel and
// every channel of its receiver file get the picon file, and their choice goes
// into the choices file at once. Returns the error text when the choice could not be saved;
// the pick itself stays. False in `done` (nothing changed, no text) when no channel is shown.
std::string PickPiconByHand(ParseTables& tables, const std::string& piconFile,
                            bool* done = nullptr);

// Takes the picon of the channel at CurChanel, and of every channel of its receiver file,
// away: they count again as channels without picon, share nothing, and their
// choice "none" is saved at once. Returns the error text when the choice could not be saved.
// Nothing happens when no channel is shown.
std::string RemovePiconByHand(ParseTables& tables, bool* done = nullptr);

// Takes the hand decision of the channel at CurChanel (and of the others of its receiver file)
// back: their lines leave the choices file and they show what the rules gave. Returns the error
// text when the file could not be written. Nothing happens when no channel is shown.
std::string ReturnAutomaticPicon(ParseTables& tables, bool* done = nullptr);

// The status line after a hand decision on channel `index`: BrowserStatusLine, and when other
// channels are of the channel's receiver file, how many share it, short enough for the fixed
// window's status bar.
std::string HandChoiceStatus(const ParseTables& tables, int32_t index);
// The whole word on it, for the status bar's tooltip: that the decision went to every channel
// of the file; empty when the channel has the file to itself.
std::string HandChoiceNote(const ParseTables& tables, int32_t index);

}  // namespace picon
