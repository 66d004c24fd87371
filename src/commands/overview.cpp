#include "commands/overview.h"

#include "commands/browser.h"

namespace picon {

PiconHow HowOf(const TChanel& channel) {
    if (!channel.HasPicon) return PiconHow::None;
    // A re-use pass gave the channel a picon another channel has too.
    if (channel.IsDuplicate) return PiconHow::Shared;
    return PiconHow::Keys;
}

std::string_view HowText(PiconHow how) {
    switch (how) {
        case PiconHow::None:
            return "без пикона";
        case PiconHow::Keys:
            return "по ключам";
        case PiconHow::Shared:
            return "общий пикон";
        case PiconHow::Name:
            return "по имени";
        case PiconHow::Hand:
            return "вручную";
    }
    return {};
}

std::string_view HowMark(PiconHow how) {
    switch (how) {
        case PiconHow::None:
            return {};
        case PiconHow::Keys:
            return "К";
        case PiconHow::Shared:
            return "О";
        case PiconHow::Name:
            return "И";
        case PiconHow::Hand:
            return "В";
    }
    return {};
}

std::string HowDetail(const TChanel& channel) {
    switch (HowOf(channel)) {
        case PiconHow::None:
            return "Пикон не найден";
        case PiconHow::Keys:
            return "Пикон найден по ключам";
        case PiconHow::Shared:
            // The note names the channels that share it.
            return "Общий пикон: " + channel.DuplicateNote;
        case PiconHow::Name:
            return "Пикон найден по имени канала";
        case PiconHow::Hand:
            return "Пикон выбран вручную";
    }
    return {};
}

bool PassesFilter(const TChanel& channel, OverviewFilter filter) {
    const PiconHow how = HowOf(channel);
    switch (filter) {
        case OverviewFilter::All:
            return true;
        case OverviewFilter::WithoutPicon:
            return how == PiconHow::None;
        case OverviewFilter::ByName:
            return how == PiconHow::Name;
        case OverviewFilter::Shared:
            return how == PiconHow::Shared;
        case OverviewFilter::ByHand:
            return how == PiconHow::Hand;
    }
    return false;
}

std::vector<int32_t> OverviewRows(const ParseTables& tables, OverviewFilter filter,
                                  std::string_view searchEditText) {
    const std::string searchText = MakeSearchText(searchEditText);
    std::vector<int32_t> rows;
    rows.reserve(tables.ChanelList.size());
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) {
        const TChanel& channel = tables.ChanelList[i];
        if (!PassesFilter(channel, filter)) continue;
        if (!searchText.empty() && !NameMatches(channel, searchText)) continue;
        rows.push_back(static_cast<int32_t>(i));
    }
    return rows;
}

std::string PictureProblemLine(std::string_view reason) {
    return "Пикон не читается: " + std::string(reason);
}

std::string CellToolTip(const TChanel& channel, std::string_view pictureProblem) {
    std::string text = channel.Name + "\n" + HowDetail(channel);
    if (channel.HasPicon) text += "\n" + channel.PiconFile;
    if (!pictureProblem.empty()) text += "\n" + PictureProblemLine(pictureProblem);
    return text;
}

}  // namespace picon
