#pragma once
// Notes for channels that a re-use pass gives a picon: which other channels with a picon share
// the same keys under an unrelated name, or that the channel is only repeated under its own name.

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/parse_tables.h"

namespace picon {

inline constexpr std::string_view kDuplicateListHead = "Для канала ";
inline constexpr std::string_view kDuplicateListMiddle = " каналы ДУБЛИ: ";
// A full duplicate's note is the mark, then kFullDuplicateCount and the count; the memo's
// reports 3 and 4 sort the duplicates by the mark.
inline constexpr std::string_view kFullDuplicateMark = "Полный дубль самого себя,";
inline constexpr std::string_view kFullDuplicateCount = " количество повторений канала ";

// Note over the channels holding a picon whose transponder and service id equal the E2 keys;
// PositionOnly leaves the frequency out. Channels whose transponder is not in TpList are not
// counted. A plain walk over ChanelList; the passes use their own index.
std::string E2DuplicateNote(const ParseTables& tables, bool PositionOnly, int32_t Position,
                            int32_t Frequency, int32_t Sid, int32_t Tsid, int32_t Onid,
                            const std::string& Name);

// The same over the Spark keys; Polarization is compared with the transponder's letter as
// 1 for vertical and 0 otherwise.
std::string SparkDuplicateNote(const ParseTables& tables, int32_t Position, int32_t Frequency,
                               int32_t Sid, uint8_t Polarization, const std::string& Name);

// Two names belong to the same channel when the longer one contains the shorter one. An empty
// name is related to no name.
bool NamesRelated(std::string_view candidate, std::string_view name);

inline constexpr std::string_view kNameDuplicateListMiddle = " каналы ДУБЛИ по имени: ";

// A note names at most this many channels; the rest it counts, after kMoreNames. A channel
// carried under thousands of names would otherwise fill the reports with one line per channel
// as long as the whole list.
inline constexpr int32_t kNoteNamesShown = 50;
inline constexpr std::string_view kMoreNames = "и ещё ";

// The text of a channel's duplicate note, worded from its sharing group when a report or a
// view asks for it; empty for a channel that is no duplicate. A note of equal keys is the
// same as the two builders above give for the channel just served; a note of a picon found by
// channel name lists the channels that took the picon by name before it, each followed by
// "|", and is never the full-duplicate text, since channels of one name are the very ones
// that share by name.
std::string DuplicateNoteText(const TDuplicateNote& note);

// Gathers the sharing channels of one note in ChanelList order and gives its text.
class DuplicateNoteBuilder {
public:
    explicit DuplicateNoteBuilder(std::string_view name) : name_(name) {}
    void Add(std::string_view candidateName);
    std::string Text() const;

private:
    std::string_view name_;
    std::string list_;
    int32_t count_ = 0;
    int32_t listed_ = 0;
    int32_t more_ = 0;  // unrelated names past those listed
};

}  // namespace picon
