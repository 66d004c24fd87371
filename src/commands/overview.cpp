/*
 * Derives what the overview shows from the parse tables without changing them. GroupOf sorts a
 * channel into one kind, which picks its label and mark and drives several of the filters.
 * OverviewRows combines filter, name search and satellite into a list of indexes, and CellToolTip
 * joins the texts of the smaller functions. ChannelPlace supplies both the satellite filter's
 * items and the text they are compared with, so the two sides agree however a place is worded.
 */
#include "commands/overview.h"

#include <unordered_map>

#include "base/leaf_name.h"
#include "commands/browser.h"
#include "commands/reports.h"
#include "matching/duplicate_notes.h"

namespace picon {

// The rules Name, Hand and Removed decide the kind before HasPicon and Shared are looked at. A
// picon found by name and shared by several channels is therefore of kind Name, not Shared.
PiconHowGroup GroupOf(const TChanel& channel) {
    switch (channel.How.Rule) {
        case PiconRule::Name:
            return PiconHowGroup::Name;
        case PiconRule::Hand:
            return PiconHowGroup::Hand;
        case PiconRule::Removed:
            return PiconHowGroup::Removed;
        default:
            break;
    }
    if (!channel.HasPicon) {
        return OfferedSuggestions(channel).empty() ? PiconHowGroup::None : PiconHowGroup::Suggested;
    }
    return channel.How.Shared ? PiconHowGroup::Shared : PiconHowGroup::Keys;
}

namespace {

// Both views point at string literals, so what GroupText and GroupMark return stays valid for the
// whole run.
struct HowLabel {
    std::string_view text;
    std::string_view mark;
};

// In the order of PiconHowGroup.
constexpr std::array<HowLabel, 7> kHowLabels = {{
    {"без пикона", ""},
    {"по ключам", "К"},
    {"общий пикон", "О"},
    {"по имени", "И"},
    {"вручную", "В"},
    {"убран вручную", "У"},
    {"предложение", "?"},
}};

}  // namespace

std::string_view GroupText(PiconHowGroup how) {
    // The enum value is the index into the table, so a new kind needs a row at the same place;
    // at() throws for a value beyond the end.
    return kHowLabels.at(static_cast<size_t>(how)).text;
}

std::string_view GroupMark(PiconHowGroup how) {
    return kHowLabels.at(static_cast<size_t>(how)).mark;
}

std::string HowDetail(const TChanel& channel) {
    std::string text = "Пикон: " + HowText(channel.How);
    // The channels that share the picon are named only when the picon is marked shared and a note
    // about it exists.
    if (channel.How.Shared && !channel.DuplicateNote.empty()) {
        text += '\n';
        text += DuplicateNoteText(channel.DuplicateNote);
    }
    return text;
}

bool PassesFilter(const TChanel& channel, OverviewFilter filter) {
    const PiconHowGroup how = GroupOf(channel);
    switch (filter) {
        case OverviewFilter::All:
            return true;
        case OverviewFilter::WithoutPicon:
            // Asks HasPicon rather than the kind, so channels with a suggestion on offer pass as
            // well as those with none.
            return !channel.HasPicon;
        case OverviewFilter::ByName:
            return how == PiconHowGroup::Name;
        case OverviewFilter::Shared:
            // Reads the flag instead of the kind, because GroupOf reports a shared picon found by
            // name or picked by hand under that rule. Such a channel passes this filter and its
            // own.
            return channel.HasPicon && channel.How.Shared;
        case OverviewFilter::ByHand:
            // A picon taken away is the user's choice as much as one picked.
            return how == PiconHowGroup::Hand || how == PiconHowGroup::Removed;
        case OverviewFilter::WithSuggestion:
            return how == PiconHowGroup::Suggested;
    }
    return false;
}

std::vector<int32_t> OverviewRows(const ParseTables& tables, OverviewFilter filter,
                                  std::string_view searchEditText, std::string_view satellite) {
    // The search text is normalized once, before the loop, and an empty result switches the name
    // test off.
    const std::string searchText = MakeSearchText(searchEditText);
    std::vector<int32_t> rows;
    rows.reserve(tables.ChanelList.size());
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) {
        const TChanel& channel = tables.ChanelList[i];
        if (!PassesFilter(channel, filter)) continue;
        if (!searchText.empty() && !NameMatches(channel, searchText)) continue;
        // A channel without a known transponder has an empty place, so it drops out as soon as a
        // satellite is chosen.
        if (!satellite.empty() && ChannelPlace(tables, i) != satellite) continue;
        rows.push_back(static_cast<int32_t>(i));
    }
    return rows;
}

std::vector<std::string> SatellitePlaces(const ParseTables& tables) {
    std::vector<std::string> places;
    std::unordered_map<std::string, bool> seen;
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) {
        std::string place = ChannelPlace(tables, i);
        // The set keeps its own copy of the place, which leaves the original free to be moved into
        // the result. The map serves only to spot repeats; the order comes from the vector.
        if (place.empty() || !seen.emplace(place, true).second) continue;
        places.push_back(std::move(place));
    }
    return places;
}

std::string PictureProblemLine(std::string_view reason) {
    return "Пикон не читается: " + std::string(reason);
}

std::string CellToolTip(const TChanel& channel, std::string_view pictureProblem,
                        std::string_view place) {
    // Line by line: GCC 12 takes "\n" + a temporary for an overlapping copy (-Wrestrict).
    std::string text = channel.Name;
    text += '\n';
    if (!place.empty()) {
        text += place;
        text += '\n';
    }
    text += HowDetail(channel);
    if (channel.HasPicon) {
        text += '\n';
        text += channel.PiconFile;
    }
    // The offers are worded first and the break added only if there are some, so the tooltip gets
    // no blank line.
    if (const std::string offers = OfferLines(channel); !offers.empty()) {
        text += '\n';
        text += offers;
    }
    if (!pictureProblem.empty()) {
        text += '\n';
        text += PictureProblemLine(pictureProblem);
    }
    return text;
}

std::vector<PiconHowGroup> MarkedHows() {
    std::vector<PiconHowGroup> hows;
    for (size_t i = 0; i < kHowLabels.size(); ++i) {
        // Every mark a cell can carry, the offer's «?» too: a mark nobody explains is a riddle.
        if (!kHowLabels[i].mark.empty()) hows.push_back(static_cast<PiconHowGroup>(i));
    }
    return hows;
}

std::string MarkKeyLine(PiconHowGroup how) {
    return std::string(GroupMark(how)) + " — " + std::string(GroupText(how));
}

std::string ShownCountText(size_t shown, size_t total) {
    return "Показано " + std::to_string(shown) + " из " + std::to_string(total);
}

std::vector<bool> NamesakeChannels(const ParseTables& tables) {
    std::unordered_map<std::string, size_t> bearers;
    // All names are counted before the first answer is given, since a channel's namesake may come
    // later in the list. The result runs parallel to ChanelList.
    for (const TChanel& channel : tables.ChanelList) ++bearers[MakeSearchText(channel.Name)];
    std::vector<bool> namesakes;
    namesakes.reserve(tables.ChanelList.size());
    for (const TChanel& channel : tables.ChanelList)
        namesakes.push_back(bearers[MakeSearchText(channel.Name)] > 1);
    return namesakes;
}

// The span looks into the channel's own Suggestions and copies nothing, so it must not outlive the
// channel or a change to that vector. A channel whose picon was removed by hand is offered
// nothing.
std::span<const TNameSuggestion> OfferedSuggestions(const TChanel& channel) {
    if (channel.HasPicon || channel.How.Rule != PiconRule::None) return {};
    return channel.Suggestions;
}

std::string OfferLines(const TChanel& channel) {
    std::string text;
    const std::span<const TNameSuggestion> offered = OfferedSuggestions(channel);
    for (size_t i = 0; i < offered.size(); ++i) {
        // Breaks stand between offers, not after the last one, because CellToolTip adds its own
        // separators.
        if (i > 0) text += '\n';
        text += i == 0 ? "Предложение: " : "Ещё предложение: ";
        text += offered[i].FileName;
        if (!offered[i].Reason.empty()) {
            text += " (";
            text += offered[i].Reason;
            text += ')';
        }
    }
    return text;
}

// The index must lie within ChanelList; it is not checked here.
std::string ChannelPlace(const ParseTables& tables, size_t index) {
    const TChanel& channel = tables.ChanelList[index];
    const int32_t tp = tables.FindTp(channel.SatKey, channel.TpKey);
    if (tp < 0) return {};
    const Ttp& transponder = tables.TpList[static_cast<size_t>(tp)];
    // Positions are in tenths of a degree, east of Greenwich; west ones counted on to 3600
    // or written negative.
    int32_t tenths = transponder.Longitude;
    char side = 'E';
    // Up to 1800 counts as east. Both west forms end up positive: 3550 gives 3600 - 3550 = 50 and
    // -50 gives 50, each shown as "5.0°W", while 192 stays "19.2°E". The sign has to go before the
    // division below, or both the whole part and the remainder would carry it.
    if (tenths < 0 || tenths > 1800) {
        tenths = tenths < 0 ? -tenths : 3600 - tenths;
        side = 'W';
    }
    std::string text = transponder.SatName;
    // A transponder without a satellite name still gets its position, with no space in front.
    if (!text.empty()) text += ' ';
    text += std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "°" + side;
    return text;
}

std::string SelectedNextText(const TChanel& next) { return "Выбран «" + next.Name + "»"; }

std::string AcceptSuggestionAction(const TNameSuggestion& suggestion) {
    return std::string(kAcceptSuggestionAction) + " «" +
           std::string(LeafName(suggestion.FileName)) + "»";
}

std::string OtherSuggestionAction(const TNameSuggestion& suggestion) {
    return "Принять «" + std::string(LeafName(suggestion.FileName)) + "»";
}

// Takes the zero-based index in ChanelList, so index 2 gives "№3".
std::string NamesakeNumber(int32_t index) { return "№" + std::to_string(index + 1); }

}  // namespace picon
