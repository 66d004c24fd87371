#pragma once
// The overview of every channel and its picon: how each channel got its picon, the filters
// and search that narrow the grid, and the texts its cells show. The window's page
// "Обзор" and the batch command's contact sheet both take them from here.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/parse_tables.h"

namespace picon {

// How a channel came by its picon, as far as a cell marks it: the kinds of PiconHow a user
// tells apart at a glance.
// Suggested: no picon yet, but picons of SNP_Picon/ with a close name are offered.
enum class PiconHowGroup : uint8_t { None, Keys, Shared, Name, Hand, Removed, Suggested };

PiconHowGroup GroupOf(const TChanel& channel);

// A short text for the cell ("по ключам") and the one-letter mark in its corner (empty
// for a channel without picon: its empty plate says so).
std::string_view GroupText(PiconHowGroup how);
std::string_view GroupMark(PiconHowGroup how);

// The rule in full, for the tooltip: the pass and its keys, the name style, and for a shared
// picon the channels that share it.
std::string HowDetail(const TChanel& channel);

enum class OverviewFilter : uint8_t { All, WithoutPicon, ByName, Shared, ByHand, WithSuggestion };

// The filter box's items, in the order of OverviewFilter.
inline constexpr std::array<std::string_view, 6> kOverviewFilterNames = {
    "Все каналы", "Без пикона", "По имени", "Общие пиконы", "Выбранные вручную", "С предложением"};

// The cell menu's item that gives a channel its first suggestion, as a hand pick, and the same
// naming the suggestion's file: "Принять предложение «zharatv.png»".
inline constexpr std::string_view kAcceptSuggestionAction = "Принять предложение";
std::string AcceptSuggestionAction(const TNameSuggestion& suggestion);

// The suggestions a channel's cell offers: those of a channel still without a picon that no
// rule and no hand gave or took; empty for every other.
std::span<const TNameSuggestion> OfferedSuggestions(const TChanel& channel);

// The cell menu's item for a suggestion after the first: "Принять «zhara.png»".
std::string OtherSuggestionAction(const TNameSuggestion& suggestion);

// Shown in the empty search field.
inline constexpr std::string_view kOverviewSearchHint = "Поиск по имени канала";
// The count's place before the first parse of a working folder, whose grid is empty.
inline constexpr std::string_view kOverviewParseFirst = "Нажмите «Парсинг»";

bool PassesFilter(const TChanel& channel, OverviewFilter filter);

// The indexes in ChanelList of the channels the grid shows, in table order: those that pass
// the filter and whose name contains the search text, matched as the browser's search
// matches (trimmed, lower-cased; an empty or blank text narrows nothing).
// A satellite (its place, as ChannelPlace words it) narrows them to its channels; empty: all.
std::vector<int32_t> OverviewRows(const ParseTables& tables, OverviewFilter filter,
                                  std::string_view searchEditText, std::string_view satellite = {});

// The satellite filter's first item, which narrows nothing, and the others: the places of
// the channels' satellites, each once, in the order of their first channel.
inline constexpr std::string_view kAllSatellites = "Все спутники";
std::vector<std::string> SatellitePlaces(const ParseTables& tables);

// The cell's tooltip: the channel, its satellite and position (`place`, so that namesakes are
// told apart), how it got its picon and the picon's full path, every picon offered; with a
// reason when the picon cannot be read.
std::string CellToolTip(const TChanel& channel, std::string_view pictureProblem = {},
                        std::string_view place = {});

// The tooltip's lines for the picons offered to the channel, one a file: "Предложение: <path>",
// then "Ещё предложение: <path>"; empty when none is offered.
std::string OfferLines(const TChanel& channel);

// The satellite and position of channel `index`: "Astra 19.2°E"; empty when its transponder is
// not in TpList.
std::string ChannelPlace(const ParseTables& tables, size_t index);

// The status line's addition after a pick took a channel out of the grid's filter and the
// selection went on to the next cell's channel.
std::string SelectedNextText(const TChanel& next);

// The line the tooltip adds for a picon that cannot be read.
std::string PictureProblemLine(std::string_view reason);

// The kinds that carry a mark, in the order of PiconHowGroup, but for a suggestion's: the key to
// the marks lists them.
std::vector<PiconHowGroup> MarkedHows();

// The key's line for one mark: "К — по ключам".
std::string MarkKeyLine(PiconHowGroup how);

// "Показано N из M": the cells the filter and the search leave, of all channels.
std::string ShownCountText(size_t shown, size_t total);

// For each channel of ChanelList, whether another channel bears the same name (trimmed,
// lower-cased, as the search compares names): such cells add the channel's number.
std::vector<bool> NamesakeChannels(const ParseTables& tables);

// The number a namesake's cell adds to its name: the channel's place in the list, 1-based,
// as the picon page's status line counts it ("№3").
std::string NamesakeNumber(int32_t index);

}  // namespace picon
