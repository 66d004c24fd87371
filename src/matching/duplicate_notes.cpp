/*
 * Words the notes that tell which channels share a picon's keys. DuplicateNoteBuilder takes the
 * sharing names one by one and decides between a list of unrelated names and the full-duplicate
 * text. Two routes feed it: DuplicateNoteText merges the holders and takers recorded in a sharing
 * group, while the E2 and Spark functions walk ChanelList and compare keys themselves. Notes for
 * picons found by name bypass the builder.
 */
#include "matching/duplicate_notes.h"

#include <algorithm>

#include "picons/picon_names.h"

namespace picon {

// "Sport" and "Sport HD" are related whichever comes first; names of equal length must be
// identical. The empty check is needed because a search finds empty text in every name.
bool NamesRelated(std::string_view candidate, std::string_view name) {
    if (candidate.empty() || name.empty()) return false;
    if (candidate.size() > name.size()) return candidate.find(name) != std::string_view::npos;
    return name.find(candidate) != std::string_view::npos;
}

void DuplicateNoteBuilder::Add(std::string_view candidateName) {
    // Counts related names as well, because the full-duplicate text reports all sharing channels
    // and not just the listed ones.
    ++count_;
    if (NamesRelated(candidateName, name_)) return;
    // With 53 unrelated names, 50 are listed and more_ ends at 3.
    if (listed_ == kNoteNamesShown) {
        ++more_;
        return;
    }
    ++listed_;
    list_.append(candidateName);
    list_.push_back('|');
}

namespace {

void AppendListHead(std::string& text, std::string_view name, std::string_view middle) {
    text.append(kDuplicateListHead);
    text.push_back('"');
    text.append(name);
    text.push_back('"');
    text.append(middle);
}

std::string FullDuplicateText(size_t count) {
    std::string text;
    text.append(kFullDuplicateMark);
    text.append(kFullDuplicateCount);
    text.append(std::to_string(count));
    return text;
}

void AppendMore(std::string& text, int32_t more) {
    if (more == 0) return;
    text.append(kMoreNames);
    text.append(std::to_string(more));
}

}  // namespace

std::string DuplicateNoteBuilder::Text() const {
    // Nothing listed means that every added name was related to name_, or that none was added,
    // which gives a count of 0.
    if (listed_ == 0) return FullDuplicateText(static_cast<size_t>(count_));
    std::string text;
    text.reserve(kDuplicateListHead.size() + name_.size() + 2 + kDuplicateListMiddle.size() +
                 list_.size() + kMoreNames.size() + 12);
    AppendListHead(text, name_, kDuplicateListMiddle);
    text.append(list_);
    AppendMore(text, more_);
    return text;
}

std::string DuplicateNoteText(const TDuplicateNote& note) {
    if (note.empty()) return {};
    const TSharingGroup& group = *note.Group;
    const std::string_view name = group.NameOf(group.Takers.at(note.Taker));
    if (group.kind == TSharingGroup::Kind::Name) {
        std::string text;
        AppendListHead(text, name, kNameDuplicateListMiddle);
        // Taker is this channel's index in Takers, so it is also the number of channels served
        // before it. Index 53 lists 50 names and counts 3 more; index 0 leaves the list empty.
        const uint32_t shown = std::min<uint32_t>(note.Taker, kNoteNamesShown);
        for (uint32_t k = 0; k < shown; ++k) {
            text.append(group.NameOf(group.Takers[k]));
            text.push_back('|');
        }
        AppendMore(text, static_cast<int32_t>(note.Taker - shown));
        return text;
    }
    // Every holder and the takers up to this one, in ChanelList order: the channels holding
    // the picon's keys at the moment the pass served this channel.
    if (group.OneName) return FullDuplicateText(group.Holders.size() + note.Taker + 1);
    DuplicateNoteBuilder builder(name);
    auto h = group.Holders.begin();
    auto t = group.Takers.begin();
    // Takers goes on growing while the pass serves later channels, so the merge stops just past
    // this one to keep the note as it was at that moment.
    const auto tEnd = t + note.Taker + 1;
    while (h != group.Holders.end() || t != tEnd) {
        // Merges two lists that are each in ascending Channel order. Testing t against tEnd first
        // matters: for the last taker tEnd is the end of the vector and must not be dereferenced.
        if (t == tEnd || (h != group.Holders.end() && h->Channel < t->Channel)) {
            builder.Add(group.NameOf(*h++));
        } else {
            builder.Add(group.NameOf(*t++));
        }
    }
    return builder.Text();
}

namespace {

// Walks the channels holding a picon in table order; keysEqual decides on the candidate's
// channel and transponder.
template <typename KeysEqual>
std::string WalkNote(const ParseTables& tables, const std::string& name, KeysEqual keysEqual) {
    DuplicateNoteBuilder note(name);
    // With no channels or transponders the result is still a note, the full-duplicate text with
    // count 0, not an empty string.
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
        // With PositionOnly set, the Frequency argument is ignored and may hold anything.
        return tp.Longitude == Position && (PositionOnly || tp.Frequency == Frequency) &&
               c.Sid == Sid && tp.Tsid == Tsid && tp.Onid == Onid;
    });
}

std::string SparkDuplicateNote(const ParseTables& tables, int32_t Position, int32_t Frequency,
                               int32_t Sid, uint8_t Polarization, const std::string& Name) {
    return WalkNote(tables, Name, [&](const TChanel& c, const Ttp& tp) {
        // The letter is reduced to 1 or 0 before comparing, so a Polarization argument above 1
        // matches no channel.
        const uint8_t vertical = IsVertical(tp.Polarization) ? 1 : 0;
        return tp.Longitude == Position && tp.Frequency == Frequency && c.Sid == Sid &&
               vertical == Polarization;
    });
}

}  // namespace picon
