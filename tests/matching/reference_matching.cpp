/*
 * Gives channels their picons in six numbered passes and composes the Russian duplicate notes.
 * Passes 1 to 4 read the E2 picons and 5 and 6 the Spark ones, sharing state through the tables: a
 * pass skips channels that already have a picon, and passes 1, 2 and 5 also skip used picons.
 * Running the passes in a different order can therefore change the result. Passes 3, 4 and 6 mark
 * the channel as a duplicate and write its note from the channels served so far.
 */
#include "reference_matching.h"

namespace picon::reference {

namespace {

int32_t LinearFindTp(const TArrTp& tps, int satKey, int32_t tpKey) {
    for (size_t i = 0; i < tps.size(); ++i) {
        if (tps[i].SatKey == satKey && tps[i].TpKey == tpKey) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t Vertical(const Ttp& tp) { return tp.Polarization == 'V' ? 1 : 0; }

// True when the shorter name occurs inside the longer, byte for byte and case-sensitive: "Das
// Erste" and "Das Erste HD" are related. Names of equal size must be identical, and an empty name
// is related to nothing, not even another empty one.
bool Related(const std::string& candidate, const std::string& name) {
    if (candidate.size() > name.size()) {
        return !name.empty() && candidate.find(name) != std::string::npos;
    }
    return !candidate.empty() && name.find(candidate) != std::string::npos;
}

enum class NoteKind { E2Frequency, E2Position, Spark };

std::string Note(const ParseTables& t, NoteKind kind, int32_t position, int32_t frequency,
                 int32_t sid, int32_t tsid, int32_t onid, uint8_t polarization,
                 const std::string& name) {
    std::string list;
    int count = 0;
    if (!t.ChanelList.empty() && !t.TpList.empty()) {
        for (const TChanel& c : t.ChanelList) {
            // Channels not yet served stay out, so a note depends on when it is made.
            if (!c.HasPicon) continue;
            const int32_t i = LinearFindTp(t.TpList, c.SatKey, c.TpKey);
            if (i < 0) continue;
            const Ttp& tp = t.TpList[static_cast<size_t>(i)];
            if (tp.Longitude != position) continue;
            if (kind == NoteKind::Spark) {
                if (tp.Frequency != frequency) continue;
                if (c.Sid != sid) continue;
                if (Vertical(tp) != polarization) continue;
            } else {
                if (kind == NoteKind::E2Frequency && tp.Frequency != frequency) continue;
                if (c.Sid != sid) continue;
                if (tp.Tsid != tsid) continue;
                if (tp.Onid != onid) continue;
            }
            ++count;
            if (!Related(c.Name, name)) list += c.Name + "|";
        }
    }
    if (!list.empty()) return "Для канала \"" + name + "\" каналы ДУБЛИ: " + list;
    // Reached when no unrelated name was collected. The count includes the channel being noted if
    // it already has its picon: 2 means itself and one related channel.
    return "Полный дубль самого себя, количество повторений канала " + std::to_string(count);
}

bool E2Considered(uint8_t pass, const Te2Picon& p) {
    switch (pass) {
        case 1:
            return !p.Used && p.Frequency != 0;
        case 2:
            return !p.Used;
        case 3:
            return p.Frequency != 0;
        // Pass 4 when called from MatchPass: used picons and those with zero frequency are both
        // considered.
        default:
            return true;
    }
}

bool E2Matches(uint8_t pass, const TChanel& c, const Ttp& tp, const Te2Picon& p) {
    if (tp.Longitude != p.Position) return false;
    // Passes 2 and 4 match without the frequency, so a picon whose frequency is 0 can still serve
    // there.
    if ((pass == 1 || pass == 3) && tp.Frequency != p.Frequency) return false;
    if (c.Sid != p.Sid) return false;
    if (tp.Tsid != p.Tsid) return false;
    return tp.Onid == p.Onid;
}

bool SparkMatches(const TChanel& c, const Ttp& tp, const TSparkPicon& p) {
    if (tp.Longitude != p.Position) return false;
    if (c.Sid != p.Sid) return false;
    if (tp.Frequency != p.Frequency) return false;
    return Vertical(tp) == p.Polarization;
}

}  // namespace

std::string E2Note(const ParseTables& t, bool positionOnly, int32_t position, int32_t frequency,
                   int32_t sid, int32_t tsid, int32_t onid, const std::string& name) {
    return Note(t, positionOnly ? NoteKind::E2Position : NoteKind::E2Frequency, position, frequency,
                sid, tsid, onid, 0, name);
}

std::string SparkNote(const ParseTables& t, int32_t position, int32_t frequency, int32_t sid,
                      uint8_t polarization, const std::string& name) {
    return Note(t, NoteKind::Spark, position, frequency, sid, 0, 0, polarization, name);
}

void MatchPass(ParseTables& t, uint8_t pass, std::vector<std::string>& notes) {
    if (pass < 1 || pass > 6) return;
    const bool spark = pass >= 5;
    if (t.ChanelList.empty() || t.TpList.empty()) return;
    if (spark ? t.SparkPiconList.empty() : t.E2PiconList.empty()) return;
    // Keeps notes written by earlier passes; the early returns above leave the vector untouched,
    // its size included.
    notes.resize(t.ChanelList.size());
    for (size_t ci = 0; ci < t.ChanelList.size(); ++ci) {
        TChanel& c = t.ChanelList[ci];
        if (c.HasPicon) continue;
        if (spark) {
            // The walk goes on after a match: all matching picons become used, and the last one's
            // file and note remain.
            for (TSparkPicon& p : t.SparkPiconList) {
                if (pass == 5 && p.Used) continue;
                const int32_t i = LinearFindTp(t.TpList, c.SatKey, c.TpKey);
                if (i < 0) continue;
                const Ttp& tp = t.TpList[static_cast<size_t>(i)];
                if (!SparkMatches(c, tp, p)) continue;
                p.Used = true;
                c.HasPicon = true;
                c.PiconFile = p.FileName;
                if (pass == 6) {
                    c.IsDuplicate = true;
                    notes[ci] =
                        SparkNote(t, p.Position, p.Frequency, p.Sid, p.Polarization, c.Name);
                }
            }
        } else {
            for (Te2Picon& p : t.E2PiconList) {
                if (!E2Considered(pass, p)) continue;
                const int32_t i = LinearFindTp(t.TpList, c.SatKey, c.TpKey);
                if (i < 0) continue;
                const Ttp& tp = t.TpList[static_cast<size_t>(i)];
                if (!E2Matches(pass, c, tp, p)) continue;
                p.Used = true;
                // Must be set before E2Note runs, since the note counts only channels with a
                // picon, this one among them.
                c.HasPicon = true;
                if (pass >= 3) c.IsDuplicate = true;
                c.PiconFile = p.FileName;
                if (pass >= 3) {
                    notes[ci] = E2Note(t, pass == 4, p.Position, p.Frequency, p.Sid, p.Tsid, p.Onid,
                                       c.Name);
                }
            }
        }
    }
}

}  // namespace picon::reference
