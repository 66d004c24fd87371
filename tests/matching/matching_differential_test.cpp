// The indexed passes and notes against plain nested walks, on many small random tables whose
// keys come from tiny ranges, so that ties, shared picons, duplicates, missing transponders,
// related and empty names turn up in nearly every table.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "matching/duplicate_notes.h"
#include "matching/matching.h"
#include "reference_matching.h"

namespace picon {
namespace {

// Draws random tables from a seed, gives one copy to the reference passes and one to the indexed
// passes, and compares the two after each pass, so a mismatch names the table, pass and step where
// it first shows. The passes work in place, so both copies carry the results of one pass into the
// next. A tally over the finished tables then checks that sharing, notes and replaced picons came
// up often enough. The last test runs no passes and puts drawn keys straight to the note
// functions.
class RandomTables {
public:
    // scale widens the tables and the transponder and service keys alike.
    explicit RandomTables(uint32_t seed, int scale = 1) : rng_(seed), scale_(scale) {}

    // Each draw advances rng_, so adding, dropping or reordering one changes the rest of the table
    // and the tables after it for the same seed.
    ParseTables Next() {
        ParseTables t;
        // One table in ten has no transponders at all; the others have 1 to 6 * scale_.
        const int tps = Pick(10) == 0 ? 0 : 1 + Pick(6 * scale_);
        for (int i = 0; i < tps; ++i) {
            Ttp tp;
            tp.SatKey = static_cast<uint8_t>(Pick(2));
            tp.TpKey = Pick(3 * scale_);
            tp.Longitude = Rare(2, 1);
            tp.Frequency = Pick(2);
            tp.Tsid = Pick(2);
            tp.Onid = Rare(2, 1);
            tp.Polarization = "VHv"[Pick(3)];
            t.TpList.push_back(tp);
        }
        const int channels = Pick(13 * scale_);
        for (int i = 0; i < channels; ++i) {
            TChanel c;
            c.SatKey = static_cast<uint8_t>(Rare(2, Pick(2)));  // 2 has no transponder
            // Transponders draw keys from 0 to 3 * scale_ - 1, so the rare value matches none of
            // them: at scale 1 they have keys 0 to 2 and the channel gets 3.
            c.TpKey = Rare(3 * scale_, Pick(3 * scale_));
            c.Sid = Pick(2 * scale_);
            c.Name = kNames[Pick(std::size(kNames))];
            if (Pick(20) == 0) {  // picked by hand before
                c.HasPicon = true;
                c.PiconFile = "hand" + std::to_string(i);
            }
            t.ChanelList.push_back(c);
        }
        const int e2 = Pick(11 * scale_);
        for (int j = 0; j < e2; ++j) {
            Te2Picon p;
            p.Position = Rare(2, 1);
            p.Frequency = Pick(2);
            p.Tsid = Pick(2);
            p.Onid = Rare(2, 1);
            p.Sid = Pick(2 * scale_);
            p.FileName = "e" + std::to_string(j);
            t.E2PiconList.push_back(p);
        }
        const int spark = Pick(9 * scale_);
        for (int j = 0; j < spark; ++j) {
            TSparkPicon p;
            p.Position = Rare(2, 1);
            p.Frequency = Pick(2);
            // Transponders cover V, H and v, while the rare 2 here is a polarization that fits
            // none of them.
            p.Polarization = static_cast<uint8_t>(Rare(2, Pick(2)));
            p.Sid = Pick(2 * scale_);
            p.FileName = "s" + std::to_string(j);
            t.SparkPiconList.push_back(p);
        }
        return t;
    }

    // Mostly usual, one time in six rare.
    int Rare(int rare, int usual) { return Pick(6) == 0 ? rare : usual; }

    // Gives 0 to n - 1. n must be at least 1, because for 0 the unsigned n - 1 wraps to the
    // largest size_t.
    int Pick(size_t n) {
        return static_cast<int>(std::uniform_int_distribution<size_t>(0, n - 1)(rng_));
    }

private:
    // "Y" stands twice, so it is drawn two times in seven and unrelated channels with equal names
    // are not too rare.
    static constexpr const char* kNames[] = {"X", "X4", "X HD", "Y", "x", "", "Y"};
    std::mt19937 rng_;
    int scale_;
};

// notes: the reference's, in place of the channels' own.
std::string Dump(const ParseTables& t, const std::vector<std::string>* notes = nullptr) {
    std::ostringstream out;
    for (const Ttp& tp : t.TpList) {
        // int{} makes the byte-sized fields print as numbers; streamed as they are, they would
        // come out as raw characters.
        out << "tp sat=" << int{tp.SatKey} << " key=" << tp.TpKey << " lon=" << tp.Longitude
            << " freq=" << tp.Frequency << " tsid=" << tp.Tsid << " onid=" << tp.Onid
            << " pol=" << int{tp.Polarization} << "\n";
    }
    for (size_t i = 0; i < t.ChanelList.size(); ++i) {
        const TChanel& c = t.ChanelList[i];
        // A channel beyond the end of notes falls back to the note it holds itself.
        const std::string note =
            notes && i < notes->size() ? (*notes)[i] : DuplicateNoteText(c.DuplicateNote);
        out << "ch sat=" << int{c.SatKey} << " tp=" << c.TpKey << " sid=" << c.Sid << " name='"
            << c.Name << "' has=" << c.HasPicon << " file=" << c.PiconFile
            << " dup=" << c.IsDuplicate << " note='" << note << "'\n";
    }
    for (const Te2Picon& p : t.E2PiconList) {
        out << "e2 " << p.FileName << " pos=" << p.Position << " freq=" << p.Frequency
            << " sid=" << p.Sid << " tsid=" << p.Tsid << " onid=" << p.Onid << " used=" << p.Used
            << "\n";
    }
    for (const TSparkPicon& p : t.SparkPiconList) {
        out << "spark " << p.FileName << " pos=" << p.Position << " freq=" << p.Frequency
            << " pol=" << int{p.Polarization} << " sid=" << p.Sid << " used=" << p.Used << "\n";
    }
    return out.str();
}

// Empty when both tables hold the same results of the passes.
std::string Difference(const ParseTables& want, const std::vector<std::string>& wantNotes,
                       const ParseTables& got) {
    // Reads got at the indexes of want, which relies on both having the same rows; they start as
    // copies of one table. The first difference ends the search, channels before picons.
    for (size_t i = 0; i < want.ChanelList.size(); ++i) {
        const TChanel& w = want.ChanelList[i];
        const TChanel& g = got.ChanelList[i];
        // The reference's list may be shorter than the channel list; a channel past its end counts
        // as having no note.
        const std::string wantNote = i < wantNotes.size() ? wantNotes[i] : std::string();
        if (w.HasPicon != g.HasPicon || w.PiconFile != g.PiconFile ||
            w.IsDuplicate != g.IsDuplicate || wantNote != DuplicateNoteText(g.DuplicateNote)) {
            return "channel " + std::to_string(i);
        }
    }
    for (size_t j = 0; j < want.E2PiconList.size(); ++j) {
        if (want.E2PiconList[j].Used != got.E2PiconList[j].Used) return "e2 " + std::to_string(j);
    }
    for (size_t j = 0; j < want.SparkPiconList.size(); ++j) {
        if (want.SparkPiconList[j].Used != got.SparkPiconList[j].Used) {
            return "spark " + std::to_string(j);
        }
    }
    return "";
}

struct Tally {
    int shared = 0;     // channels served by a re-use pass
    int listNotes = 0;  // notes that name other channels
    int fullNotes = 0;  // full-duplicate notes with a count above 1
    // Counts channels that end up with a picon, those picked by hand included.
    int served = 0;
    int outvoted = 0;  // used picons that a later same-key picon replaced

    void Add(const ParseTables& t, const std::vector<std::string>& notes) {
        // File names are unique within a table (hand, e or s plus an index), so a used picon whose
        // name is on no channel must have been replaced. With e0 and e1 both used and only e1
        // kept, outvoted grows by one.
        std::set<std::string> kept;
        for (const TChanel& c : t.ChanelList) kept.insert(c.PiconFile);
        for (const Te2Picon& p : t.E2PiconList) outvoted += p.Used && !kept.contains(p.FileName);
        for (const TSparkPicon& p : t.SparkPiconList) {
            outvoted += p.Used && !kept.contains(p.FileName);
        }
        for (size_t i = 0; i < t.ChanelList.size(); ++i) {
            const TChanel& c = t.ChanelList[i];
            const std::string_view note = i < notes.size() ? notes[i] : std::string_view();
            served += c.HasPicon;
            shared += c.IsDuplicate;
            if (note.starts_with("Для")) ++listNotes;
            // The space before the digit matters: a count of 11 or 10 does not end in " 1" or " 0"
            // and is still tallied.
            if (note.starts_with("Полный") && !note.ends_with(" 1") && !note.ends_with(" 0")) {
                ++fullNotes;
            }
        }
    }
};

constexpr int kTables = 20000;

// An empty fixedOrder asks for a fresh random sequence per table. The first mismatch leaves the
// function, so the tally checks at the end run only after a clean comparison.
void ExpectSameAfterEveryPass(uint32_t seed, const std::vector<uint8_t>& fixedOrder,
                              int tables = kTables, int scale = 1) {
    RandomTables random(seed, scale);
    Tally tally;
    for (int n = 0; n < tables; ++n) {
        ParseTables want = random.Next();
        ParseTables got = want;
        std::vector<std::string> wantNotes;
        // Kept as text before the first pass, since both copies are changed in place and a failure
        // has to show the input.
        const std::string before = Dump(want);
        std::vector<uint8_t> passes = fixedOrder;
        if (passes.empty()) {  // any pass numbers, repeats and unknown ones included
            for (int k = 0; k < 8; ++k) passes.push_back(static_cast<uint8_t>(random.Pick(8)));
        }
        for (size_t k = 0; k < passes.size(); ++k) {
            reference::MatchPass(want, passes[k], wantNotes);
            MatchPass(got, passes[k]);
            const std::string diff = Difference(want, wantNotes, got);
            ASSERT_EQ(diff, "") << "table " << n << " after pass " << int{passes[k]} << " (step "
                                << k << ")\nbefore:\n"
                                << before << "nested scan:\n"
                                << Dump(want, &wantNotes) << "indexed:\n"
                                << Dump(got);
        }
        tally.Add(want, wantNotes);
    }
    // The thresholds below are fractions of kTables, and the wide runs make far fewer tables, so
    // they would miss them.
    if (scale != 1) return;
    // The random tables must keep exercising the rules that the comparison is about.
    EXPECT_GT(tally.served, kTables);
    // With 20000 tables the floors are 2000 shared channels, 1000 list notes, 400 full notes and
    // 1000 replaced picons.
    EXPECT_GT(tally.shared, kTables / 10);
    EXPECT_GT(tally.listNotes, kTables / 20);
    EXPECT_GT(tally.fullNotes, kTables / 50);
    EXPECT_GT(tally.outvoted, kTables / 20);
}

TEST(MatchingDifferential, E2PiconsFirst) { ExpectSameAfterEveryPass(1, {1, 2, 3, 4, 5, 6}); }

TEST(MatchingDifferential, SparkPiconsFirst) { ExpectSameAfterEveryPass(2, {5, 6, 1, 2, 3, 4}); }

TEST(MatchingDifferential, AnySequenceOfPassNumbers) { ExpectSameAfterEveryPass(3, {}); }

// Wider tables, where many groups of equal keys live side by side.
TEST(MatchingDifferential, WiderTablesBothOrders) {
    // Scale 5 allows up to 30 transponders on 15 keys, 64 channels, 54 E2 picons and 44 Spark
    // picons.
    ExpectSameAfterEveryPass(5, {1, 2, 3, 4, 5, 6}, 300, 5);
    ExpectSameAfterEveryPass(6, {5, 6, 1, 2, 3, 4}, 300, 5);
}

TEST(MatchingDifferential, NotesOnRandomTables) {
    RandomTables random(4);
    const char* names[] = {"X", "X4", "X HD", "Y", "x", ""};
    for (int n = 0; n < kTables; ++n) {
        ParseTables t = random.Next();
        // Next() gives a picon to about one channel in twenty; here about half hold one, so the
        // notes have holders to name or count.
        for (TChanel& c : t.ChanelList) c.HasPicon = random.Pick(2) == 0;
        const bool positionOnly = random.Pick(2) == 0;
        // Drawing into variables first fixes the order of the draws. Inside the call's argument
        // list that order would be unspecified, and the two calls would not get the same values.
        const int32_t pos = 1 + random.Pick(2), freq = random.Pick(2), sid = random.Pick(2);
        const int32_t tsid = random.Pick(2), onid = random.Pick(2);
        const auto pol = static_cast<uint8_t>(random.Pick(3));
        const std::string name = names[random.Pick(std::size(names))];
        ASSERT_EQ(E2DuplicateNote(t, positionOnly, pos, freq, sid, tsid, onid, name),
                  reference::E2Note(t, positionOnly, pos, freq, sid, tsid, onid, name))
            << Dump(t);
        ASSERT_EQ(SparkDuplicateNote(t, pos, freq, sid, pol, name),
                  reference::SparkNote(t, pos, freq, sid, pol, name))
            << Dump(t);
    }
}

}  // namespace
}  // namespace picon
