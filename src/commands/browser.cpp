/*
 * Moves the browser's position through the channel table, matches names for the search, and
 * applies decisions made by hand to the shown channel. Everything works on the ParseTables passed
 * in: StepChanel writes CurChanel, and the hand decisions read it back to know which channel is
 * meant, so a step has to come before them. A CurChanel outside ChanelList means that no channel
 * is shown, and the hand decisions then change nothing. The functions that take an index instead
 * expect a valid one.
 */
#include "commands/browser.h"

#include <algorithm>

#include "choices/save_choices.h"
#include "commands/overview.h"
#include "commands/parse_command.h"
#include "commands/reports.h"
#include "picons/receiver_files.h"

namespace picon {

namespace {

bool IsSearch(StepMode mode) {
    return mode == StepMode::SearchForward || mode == StepMode::SearchBackward;
}

// First qualifying index going down from `from` to 0, then from the last index down to 0.
template <typename Pred>
int32_t ScanDown(int32_t n, int32_t from, Pred qualifies) {
    // With n = 5 and from = 1 the order is 1, 0, then 4, 3, 2, 1, 0. The second pass covers the
    // whole table, so the channel the step started from is found again when it is the only match.
    // A `from` below 0 goes straight to the second pass.
    for (int32_t i = std::min(from, n - 1); i >= 0; --i)
        if (qualifies(i)) return i;
    for (int32_t i = n - 1; i >= 0; --i)
        if (qualifies(i)) return i;
    return -1;
}

// First qualifying index going up from `from` to the last, then from 0 up to the last.
template <typename Pred>
int32_t ScanUp(int32_t n, int32_t from, Pred qualifies) {
    for (int32_t i = std::max(from, 0); i < n; ++i)
        if (qualifies(i)) return i;
    for (int32_t i = 0; i < n; ++i)
        if (qualifies(i)) return i;
    return -1;
}

// Returns an index into ChanelList or -1, changing nothing. Plain steps are computed directly; a
// filter or a search needs a scan.
int32_t Choose(const ParseTables& tables, StepMode mode, bool onlyWithoutPicon) {
    const auto n = static_cast<int32_t>(tables.ChanelList.size());
    if (n == 0) return -1;
    const int32_t k = tables.CurChanel;
    auto qualifies = [&](int32_t i) {
        const TChanel& c = tables.ChanelList[static_cast<size_t>(i)];
        if (onlyWithoutPicon && c.HasPicon) return false;
        return !IsSearch(mode) || NameMatches(c, tables.SearchText);
    };
    if (!onlyWithoutPicon && !IsSearch(mode)) {
        switch (mode) {
            case StepMode::Previous:
                // Wraps at the start and also recovers from a position off the table: with n = 5,
                // k = 0, k = -1 and k = 9 all lead to 4.
                return (k - 1 < 0 || k - 1 >= n) ? n - 1 : k - 1;
            case StepMode::Next:
                return (k + 1 > n - 1 || k + 1 < 0) ? 0 : k + 1;
            default:  // Show stays where it is; a position off the table shows nothing
                return (k >= 0 && k < n) ? k : -1;
        }
    }
    switch (mode) {
        case StepMode::Previous:
        case StepMode::SearchBackward:
            return ScanDown(n, k - 1, qualifies);
        case StepMode::Next:
        case StepMode::SearchForward:
            return ScanUp(n, k + 1, qualifies);
        case StepMode::Show:
            // With the box ticked, Show starts at the top of the table and not at k, so it gives
            // the first channel without picon even when the current one qualifies.
            return ScanUp(n, 0, qualifies);
    }
    return -1;
}

}  // namespace

// A failed step stores -1 as well, so the old position is lost: a plain Next then starts at 0 and
// a plain Previous at the last channel.
int32_t StepChanel(ParseTables& tables, StepMode mode, bool onlyWithoutPicon) {
    tables.CurChanel = Choose(tables, mode, onlyWithoutPicon);
    return tables.CurChanel;
}

// Works on bytes in place, and each replacement is as long as what it replaces, so the length of
// the text never changes.
std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        auto b = static_cast<unsigned char>(out[i]);
        if (b >= 'A' && b <= 'Z') {
            out[i] = static_cast<char>(b + 32);
            continue;
        }
        // A last byte has no partner to look at and stays as it is.
        if (i + 1 >= out.size()) break;
        auto c = static_cast<unsigned char>(out[i + 1]);
        if (b == 0xD0 && c >= 0x90 && c <= 0x9F) {  // А..П -> а..п
            out[i + 1] = static_cast<char>(c + 0x20);
        } else if (b == 0xD0 && c >= 0xA0 && c <= 0xAF) {  // Р..Я -> р..я
            // Small р..я lie under another lead byte, so both bytes change: Р is D0 A0 and becomes
            // D1 80.
            out[i] = static_cast<char>(0xD1);
            out[i + 1] = static_cast<char>(c - 0x20);
        } else if (b == 0xD0 && c >= 0x80 && c <= 0x8F) {  // Ѐ..Џ (Ё, Є, І, Ї, Ў ...) -> ѐ..џ
            // Ё is D0 81 and becomes D1 91, the pair WithYoAsYe looks for.
            out[i] = static_cast<char>(0xD1);
            out[i + 1] = static_cast<char>(c + 0x10);
        } else if (b == 0xD2 && c == 0x90) {  // Ґ -> ґ
            out[i + 1] = static_cast<char>(0x91);
        }
        if (b >= 0xC0) ++i;  // the second byte of a pair is never a letter of its own
    }
    return out;
}

std::string MakeSearchText(std::string_view editText) { return LowerCase(Trim(editText)); }

namespace {

// ё as е: lists and users write either for the same name ("Бобёр", "бобер").
std::string WithYoAsYe(std::string text) {
    // Written as i + 1 < size() because size() - 1 would wrap around on an empty text.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\xD1' && text[i + 1] == '\x91') {
            text[i] = '\xD0';
            text[i + 1] = '\xB5';
        }
    }
    return text;
}

}  // namespace

// Only the name is lower-cased here; searchText must already have gone through MakeSearchText, or
// a capital in it never matches. LowerCase has to run before WithYoAsYe, which knows the small ё
// only. An empty searchText matches every name.
bool NameMatches(const TChanel& channel, std::string_view searchText) {
    return WithYoAsYe(LowerCase(Trim(channel.Name))).find(WithYoAsYe(std::string(searchText))) !=
           std::string::npos;
}

std::string PiconToolTip(const TChanel& channel) {
    std::string text = HowText(channel.How);
    if (!channel.PiconFile.empty()) text += "\n" + channel.PiconFile;
    // A channel without picon shows what the overview offers it.
    if (const std::string offers = OfferLines(channel); !offers.empty()) text += "\n" + offers;
    return text;
}

// `index` is not checked and must be a valid position in ChanelList; the -1 of a failed step must
// not get here.
BrowserPanels BrowserPanelTexts(const ParseTables& tables, int32_t index) {
    const TChanel& channel = tables.ChanelList[static_cast<size_t>(index)];
    BrowserPanels panels;
    panels.status = BrowserStatusLine(tables, index);
    panels.provider = channel.Provider;
    panels.channel = channel.Name;
    panels.sid = std::to_string(channel.Sid);
    panels.toolTip = PiconToolTip(channel);
    const int32_t tpIndex = tables.FindTp(channel.SatKey, channel.TpKey);
    // The texts that need only the channel are filled by now, so this return leaves just the
    // transponder's texts and piconName blank.
    if (tpIndex < 0) return panels;
    const Ttp& tp = tables.TpList[static_cast<size_t>(tpIndex)];
    panels.satellite = tp.SatName;
    panels.frequency = std::to_string(tp.Frequency) + " ";
    // A polarization of 0 means no letter; appended, it would put a NUL character into the text.
    if (tp.Polarization != 0) panels.frequency += tp.Polarization;
    panels.tsid = std::to_string(tp.Tsid);
    panels.onid = std::to_string(tp.Onid);
    if (const TReceiverFile* file = ReceiverFileOf(tables, static_cast<size_t>(index)))
        panels.piconName = file->SparkName;
    return panels;
}

// Changes this one channel only and saves nothing, unlike PickPiconByHand, which decides for the
// whole receiver file.
bool GivePiconByHand(ParseTables& tables, const std::string& piconFile) {
    const int32_t k = tables.CurChanel;
    if (k < 0 || static_cast<size_t>(k) >= tables.ChanelList.size()) return false;
    TChanel& c = tables.ChanelList[static_cast<size_t>(k)];
    // Read before GivePicon gets the channel to change, so that replacing a picon is not counted
    // as a new one.
    const bool hadPicon = c.HasPicon;
    GivePicon(c, piconFile, {PiconRule::Hand});
    if (!hadPicon)
        tables.PiconFoundCount = std::min(tables.PiconFoundCount + 1, tables.ChanelCount);
    return true;
}

namespace {

bool Shown(const ParseTables& tables) {
    const int32_t k = tables.CurChanel;
    return k >= 0 && static_cast<size_t>(k) < tables.ChanelList.size();
}

// Decides the shown channel's receiver file for every channel of it and saves their choices
// (or, for Automatic, forgets them); the error text, or empty.
std::string DecideShownFile(ParseTables& tables, const FileDecision& decision) {
    // The caller must have checked Shown, as CurChanel is cast unchecked. The returned indexes are
    // the channels whose choices are then saved or forgotten.
    const std::vector<size_t> decided =
        DecideReceiverFile(tables, static_cast<size_t>(tables.CurChanel), decision);
    try {
        if (decision.kind == FileDecision::Kind::Automatic) {
            ForgetChoices(tables, decided);
        } else {
            SaveChoices(tables, decided);
        }
    } catch (const PiconError& e) {
        // The decision in the tables is not rolled back; only the file operation failed.
        return e.what();
    }
    return {};
}

}  // namespace

// An empty result alone does not tell success from no channel shown; `done` does. `done` true
// together with a text means the pick was made but not saved.
std::string PickPiconByHand(ParseTables& tables, const std::string& piconFile, bool* done) {
    const bool shown = Shown(tables);
    if (done) *done = shown;
    if (!shown) return {};
    return DecideShownFile(tables, {FileDecision::Kind::Pick, piconFile});
}

std::string RemovePiconByHand(ParseTables& tables, bool* done) {
    const bool shown = Shown(tables);
    if (done) *done = shown;
    if (!shown) return {};
    return DecideShownFile(tables, {FileDecision::Kind::Removal, {}});
}

// Goes the same way as a pick, but Automatic makes DecideShownFile forget the choices instead of
// saving them.
std::string ReturnAutomaticPicon(ParseTables& tables, bool* done) {
    const bool shown = Shown(tables);
    if (done) *done = shown;
    if (!shown) return {};
    return DecideShownFile(tables, {FileDecision::Kind::Automatic, {}});
}

std::string HandChoiceStatus(const ParseTables& tables, int32_t index) {
    std::string text = BrowserStatusLine(tables, index);
    const size_t sharing = ChannelsOfReceiverFile(tables, static_cast<size_t>(index)).size();
    // Three channels on one file add ". Общий файл: 3"; a count of 1 adds nothing.
    if (sharing > 1) text += ". Общий файл: " + std::to_string(sharing);
    return text;
}

std::string HandChoiceNote(const ParseTables& tables, int32_t index) {
    const size_t sharing = ChannelsOfReceiverFile(tables, static_cast<size_t>(index)).size();
    // The same threshold as in HandChoiceStatus, so the note and the short suffix appear together.
    if (sharing < 2) return {};
    return "Файл на ресивере общий у " + std::to_string(sharing) +
           " каналов: выбор применён ко всем.";
}

}  // namespace picon
