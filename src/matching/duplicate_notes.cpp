/*
 * Builds the note texts for channels that share a picon. The two key-based functions walk the
 * channel table with their own key comparison and feed each match to a DuplicateNoteText, which
 * counts it and lists it if its name is unrelated. Text then picks between the list and the repeat
 * count. The by-name note skips this and lists its names unfiltered.
 */
#include "matching/duplicate_notes.h"

#include "picons/picon_names.h"

namespace picon {

bool NamesRelated(std::string_view candidate, std::string_view name) {
    // Needed because a search for empty text succeeds at position 0, which would relate an empty
    // name to everything.
    if (candidate.empty() || name.empty()) return false;
    if (candidate.size() > name.size()) return candidate.find(name) != std::string_view::npos;
    return name.find(candidate) != std::string_view::npos;
}

// With name_ "Sport 1", adding "Sport 1 HD" only raises the count, while adding "News" also puts
// "News|" in the list.
void DuplicateNoteText::Add(std::string_view candidateName) {
    ++count_;
    if (NamesRelated(candidateName, name_)) return;
    list_.append(candidateName);
    list_.push_back('|');
}

// Changes no state, so a caller may add more channels and ask again. name_ is a view, so its
// string must still exist here.
std::string DuplicateNoteText::Text() const {
    std::string text;
    // One unrelated name is enough to drop the count from the text; with nothing added the count
    // reads 0.
    if (list_.empty()) {
        text.append(kFullDuplicateMark);
        text.append(kFullDuplicateCount);
        text.append(std::to_string(count_));
        return text;
    }
    text.reserve(kDuplicateListHead.size() + name_.size() + 2 + kDuplicateListMiddle.size() +
                 list_.size());
    text.append(kDuplicateListHead);
    text.push_back('"');
    text.append(name_);
    text.push_back('"');
    text.append(kDuplicateListMiddle);
    text.append(list_);
    return text;
}

std::string NameDuplicateNote(std::string_view name, const std::vector<std::string_view>& sharing) {
    std::string text;
    text.append(kDuplicateListHead);
    text.push_back('"');
    text.append(name);
    text.push_back('"');
    text.append(kNameDuplicateListMiddle);
    for (std::string_view other : sharing) {
        text.append(other);
        text.push_back('|');
    }
    return text;
}

namespace {

// Walks the channels holding a picon in table order; keysEqual decides on the candidate's
// channel and transponder.
template <typename KeysEqual>
std::string WalkNote(const ParseTables& tables, const std::string& name, KeysEqual keysEqual) {
    DuplicateNoteText note(name);
    if (tables.ChanelList.empty() || tables.TpList.empty()) return note.Text();
    for (const TChanel& candidate : tables.ChanelList) {
        if (!candidate.HasPicon) continue;
        const int32_t tp = tables.FindTp(candidate.SatKey, candidate.TpKey);
        if (tp < 0) continue;  // no transponder keys to share
        if (!keysEqual(candidate, tables.TpList[static_cast<size_t>(tp)])) continue;
        note.Add(candidate.Name);
    }
    return note.Text();
}

}  // namespace

std::string E2DuplicateNote(const ParseTables& tables, bool PositionOnly, int32_t Position,
                            int32_t Frequency, int32_t Sid, int32_t Tsid, int32_t Onid,
                            const std::string& Name) {
    return WalkNote(tables, Name, [&](const TChanel& c, const Ttp& tp) {
        return tp.Longitude == Position && (PositionOnly || tp.Frequency == Frequency) &&
               c.Sid == Sid && tp.Tsid == Tsid && tp.Onid == Onid;
    });
}

std::string SparkDuplicateNote(const ParseTables& tables, int32_t Position, int32_t Frequency,
                               int32_t Sid, uint8_t Polarization, const std::string& Name) {
    return WalkNote(tables, Name, [&](const TChanel& c, const Ttp& tp) {
        // Reduced to 0 or 1, so a Polarization of 2 or more matches no channel.
        const uint8_t vertical = IsVertical(tp.Polarization) ? 1 : 0;
        return tp.Longitude == Position && tp.Frequency == Frequency && c.Sid == Sid &&
               vertical == Polarization;
    });
}

}  // namespace picon
