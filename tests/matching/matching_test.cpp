/*
 * Runs chosen sequences of pass numbers over small hand-made tables and checks what the passes
 * leave behind in them. The cases are plain data: one parameterized test builds the tables, runs
 * the passes in the listed order and compares picon file, sharing flag and note per channel, then
 * the used flags of both picon lists. A separate test checks which pass each channel records as
 * the source of its picon. Order counts throughout, because a channel that already holds a picon
 * is passed over by later passes but still counts in their notes.
 */
#include "matching/matching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matching/duplicate_notes.h"
#include "matching_fixtures.h"

namespace picon {
namespace {

using namespace fixtures;

// As the cases show, passes 1 and 3 need the E2 frequency to match, 2 and 4 go by position
// instead, and 5 and 6 take Spark picons. Passes 3, 4 and 6 are the re-use passes, whose channels
// are marked as duplicates.
const std::vector<uint8_t> kE2First = {1, 2, 3, 4, 5, 6};
const std::vector<uint8_t> kSparkFirst = {5, 6, 1, 2, 3, 4};

// What one channel must look like after the last pass. HasPicon has no field of its own; it is
// derived from piconFile being non-empty.
struct ChannelWant {
    std::string piconFile;  // empty: no picon
    bool isDuplicate = false;
    std::string note;
};

struct PassCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    std::string name;
    TArrTp tps;
    TArrChanel channels;
    TArrE2Picon e2;
    TArrSparkPicon spark;
    // Run in this order on the same tables; a number may repeat, and numbers outside 1 to 6 must
    // change nothing.
    std::vector<uint8_t> passes;
    // One entry per channel, in the order of channels, including those that must stay without a
    // picon.
    std::vector<ChannelWant> want;
    // One flag per picon in list order. A picon that was replaced still counts as used: of a.png
    // and b.png with one key, the channel keeps b.png and both flags are true.
    std::vector<bool> e2Used;
    std::vector<bool> sparkUsed;
};

// The entries are filled by position, in the field order of PassCase. The last two lists have the
// same type, so swapping them compiles and only shows as a failing case. In the expected notes a
// related name is counted, not listed: X4 and X give a count of 2, the channel itself included. An
// empty name is not related even to itself, so the list for channels A and "" is "A||", with one
// bar after each name.
std::vector<PassCase> Cases() {
    // E2 keys carry no polarization, so this picon fits sid 100 on the vertical and the horizontal
    // transponder alike.
    const Te2Picon p = AstraE2("p.png", 100);
    // Polarization 1 fits only the vertical transponder. In the Spark-first case with A vertical
    // and B and C horizontal, pass 5 gives A s.jpg, pass 1 gives B p.png and pass 3 shares p.png
    // with C, whose note lists A and B.
    const TSparkPicon sV = AstraSpark("s.jpg", 100, 1);
    return {
        {"SecondOfTwoSameKeyPiconsWinsAndBothAreUsed",
         AstraTps(),
         {Channel(kSat, kTpV, 100, "A")},
         {AstraE2("a.png", 100), AstraE2("b.png", 100), AstraE2("other.png", 101)},
         {},
         {1},
         {{"b.png", false, ""}},
         {true, true, false},
         {}},
        {"Pass1ThenPass3ShareOnePicon",
         AstraTps(),
         {Channel(kSat, kTpV, 100, "A"), Channel(kSat, kTpV, 100, "B")},
         {p},
         {},
         {1, 3},
         {{"p.png", false, ""}, {"p.png", true, "Для канала \"B\" каналы ДУБЛИ: A|"}},
         {true},
         {}},
        {"ReusePassGivesLastOfSeveralSharedPicons",
         AstraTps(),
         {Channel(kSat, kTpV, 100, "A"), Channel(kSat, kTpV, 100, "B")},
         {AstraE2("p1.png", 100), AstraE2("p2.png", 100)},
         {},
         {1, 3},
         {{"p2.png", false, ""}, {"p2.png", true, "Для канала \"B\" каналы ДУБЛИ: A|"}},
         {true, true},
         {}},
        {"E2FrequencyZeroNeverMatchesInPasses1And3",
         AstraTps(),
         {Channel(kSat, kTpV, 100, "A")},
         {AstraE2("nofreq.png", 100, 0)},
         {},
         {1, 3},
         {{"", false, ""}},
         {false},
         {}},
        {"E2FrequencyZeroMatchesInPass2",
         AstraTps(),
         {Channel(kSat, kTpV, 100, "A")},
         {AstraE2("nofreq.png", 100, 0)},
         {},
         {1, 2},
         {{"nofreq.png", false, ""}},
         {true},
         {}},
        {"E2FrequencyZeroMatchesInPass4AsDuplicate",
         AstraTps(),
         {Channel(kSat, kTpV, 100, "A")},
         {AstraE2("nofreq.png", 100, 0)},
         {},
         {3, 4},
         {{"nofreq.png", true, "Полный дубль самого себя, количество повторений канала 1"}},
         {true},
         {}},
        {"E2OtherFrequencyMatchesByPositionInPass2",
         AstraTps(),
         {Channel(kSat, kTpV, 100, "A")},
         {AstraE2("f.png", 100, 11000)},
         {},
         {1, 2},
         {{"f.png", false, ""}},
         {true},
         {}},
        {"SparkPolarization1MatchesV0MatchesH2MatchesNothing",
         AstraTps(),
         {Channel(kSat, kTpV, 100, "V"), Channel(kSat, kTpH, 100, "H")},
         {},
         {AstraSpark("s2.jpg", 100, 2), AstraSpark("s1.jpg", 100, 1), AstraSpark("s0.jpg", 100, 0)},
         {5, 6},
         {{"s1.jpg", false, ""}, {"s0.jpg", false, ""}},
         {},
         {false, true, true}},
        {"SparkLowerCaseVIsNotVertical",
         AstraTps(),
         {Channel(kSat, kTpLowerV, 100, "L")},
         {},
         {AstraSpark("s1.jpg", 100, 1), AstraSpark("s0.jpg", 100, 0)},
         {5},
         {{"s0.jpg", false, ""}},
         {},
         {false, true}},
        {"SparkReuseNoteComparesPolarization",
         AstraTps(),
         {Channel(kSat, kTpH, 100, "H"), Held(Channel(kSat, kTpV, 100, "V"), "hand.png"),
          Channel(kSat, kTpLowerV, 100, "L")},
         {},
         {AstraSpark("s0.jpg", 100, 0)},
         {5, 6},
         {{"s0.jpg", false, ""},
          {"hand.png", false, ""},
          {"s0.jpg", true, "Для канала \"L\" каналы ДУБЛИ: H|"}},
         {},
         {true}},
        {"EmptyTpListGivesNothing",
         {},
         {Channel(kSat, kTpV, 100, "A")},
         {p},
         {sV},
         kE2First,
         {{"", false, ""}},
         {false},
         {false}},
        {"Passes0And7DoNothing",
         AstraTps(),
         {Channel(kSat, kTpV, 100, "A")},
         {p},
         {sV},
         {0, 7, 255},
         {{"", false, ""}},
         {false},
         {false}},
        {"Pass1TwiceChangesNothingTheSecondTime",
         AstraTps(),
         {Channel(kSat, kTpV, 100, "A"), Channel(kSat, kTpV, 100, "B")},
         {p},
         {},
         {1, 1},
         {{"p.png", false, ""}, {"", false, ""}},
         {true},
         {}},
        {"RelatedNamesGiveFullDuplicateWithCount",
         AstraTps(),
         {Channel(kSat, kTpV, 100, "X4"), Channel(kSat, kTpV, 100, "X")},
         {p},
         {},
         kE2First,
         {{"p.png", false, ""},
          {"p.png", true, "Полный дубль самого себя, количество повторений канала 2"}},
         {true},
         {}},
        {"OnlyUnrelatedNamesAreListed",
         AstraTps(),
         {Channel(kSat, kTpV, 100, "X HD"), Channel(kSat, kTpV, 100, "Y"),
          Channel(kSat, kTpV, 100, "X")},
         {p},
         {},
         kE2First,
         {{"p.png", false, ""},
          {"p.png", true, "Для канала \"Y\" каналы ДУБЛИ: X HD|"},
          {"p.png", true, "Для канала \"X\" каналы ДУБЛИ: Y|"}},
         {true},
         {}},
        {"EmptyNameIsRelatedToNoName",
         AstraTps(),
         {Channel(kSat, kTpV, 100, "A"), Channel(kSat, kTpV, 100, "")},
         {p},
         {},
         kE2First,
         {{"p.png", false, ""}, {"p.png", true, "Для канала \"\" каналы ДУБЛИ: A||"}},
         {true},
         {}},
        {"ChannelWithoutTransponderTakesNoPart",
         AstraTps(),
         {Channel(9, kTpV, 100, "M"), Channel(kSat, kTpV, 100, "A"), Channel(kSat, 99, 100, "N"),
          Channel(kSat, kTpV, 100, "B")},
         {p},
         {sV},
         kE2First,
         {{"", false, ""},
          {"p.png", false, ""},
          {"", false, ""},
          {"p.png", true, "Для канала \"B\" каналы ДУБЛИ: A|"}},
         {true},
         {false}},
        {"E2FirstSharesAnE2PiconBeforeAnySparkPicon",
         AstraTps(),
         {Channel(kSat, kTpV, 100, "B"), Channel(kSat, kTpV, 100, "A")},
         {p},
         {sV},
         kE2First,
         {{"p.png", false, ""}, {"p.png", true, "Для канала \"A\" каналы ДУБЛИ: B|"}},
         {true},
         {false}},
        {"SparkFirstSharesASparkPiconBeforeAnyE2Picon",
         AstraTps(),
         {Channel(kSat, kTpV, 100, "B"), Channel(kSat, kTpV, 100, "A")},
         {p},
         {sV},
         kSparkFirst,
         {{"s.jpg", false, ""}, {"s.jpg", true, "Для канала \"A\" каналы ДУБЛИ: B|"}},
         {false},
         {true}},
        // A holds a Spark picon, yet it shares the E2 keys of the channels served later.
        {"NoteCountsChannelsServedFromTheOtherFolder",
         AstraTps(),
         {Channel(kSat, kTpV, 100, "A"), Channel(kSat, kTpH, 100, "B"),
          Channel(kSat, kTpH, 100, "C")},
         {p},
         {sV},
         kSparkFirst,
         {{"s.jpg", false, ""},
          {"p.png", false, ""},
          {"p.png", true, "Для канала \"C\" каналы ДУБЛИ: A|B|"}},
         {true},
         {true}},
        // A channel picked by hand keeps its picon and counts in the notes.
        {"HeldChannelIsSkippedAndCounted",
         AstraTps(),
         {Held(Channel(kSat, kTpV, 100, "Z"), "hand.png"), Channel(kSat, kTpV, 100, "A")},
         {p},
         {},
         {3},
         {{"hand.png", false, ""}, {"p.png", true, "Для канала \"A\" каналы ДУБЛИ: Z|"}},
         {true},
         {}},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PassCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class MatchPassCase : public testing::TestWithParam<PassCase> {};

TEST_P(MatchPassCase, GivesExpectedPicons) {
    const PassCase& c = GetParam();
    ParseTables t;
    t.TpList = c.tps;
    t.ChanelList = c.channels;
    t.E2PiconList = c.e2;
    t.SparkPiconList = c.spark;
    for (uint8_t pass : c.passes) MatchPass(t, pass);

    // Must stop the test on a mismatch, because the loop below indexes the channels by the size of
    // want.
    ASSERT_EQ(t.ChanelList.size(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) {
        SCOPED_TRACE("channel " + t.ChanelList[i].Name);
        const TChanel& got = t.ChanelList[i];
        EXPECT_EQ(got.HasPicon, !c.want[i].piconFile.empty());
        EXPECT_EQ(got.PiconFile, c.want[i].piconFile);
        EXPECT_EQ(got.IsDuplicate, c.want[i].isDuplicate);
        EXPECT_EQ(DuplicateNoteText(got.DuplicateNote), c.want[i].note);
    }
    // Gathered into whole lists so that one comparison checks the flags and their number; a case
    // with a flag too few or too many fails as well.
    std::vector<bool> e2Used, sparkUsed;
    for (const Te2Picon& pic : t.E2PiconList) e2Used.push_back(pic.Used);
    for (const TSparkPicon& pic : t.SparkPiconList) sparkUsed.push_back(pic.Used);
    EXPECT_EQ(e2Used, c.e2Used);
    EXPECT_EQ(sparkUsed, c.sparkUsed);
}

INSTANTIATE_TEST_SUITE_P(Matching, MatchPassCase, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<PassCase>& info) {
                             return info.param.name;
                         });

// Every served channel records the pass that served it, and the re-use passes mark it as
// sharing; the order of the passes does not change which pass serves a key family.
TEST(MatchPass, EachChannelRecordsThePassThatGaveItsPicon) {
    for (const auto& order : {kE2First, kSparkFirst}) {
        ParseTables t;
        t.TpList = AstraTps();
        // Sid 100 is served by frequency, 101 by position and 200 by a Spark picon, with two
        // channels each: one to be served and one to share. Sid 300 has no picon, and the last
        // channel has a fitting sid but no transponder with key 999.
        t.ChanelList = {Channel(kSat, kTpV, 100, "A"), Channel(kSat, kTpV, 100, "B"),
                        Channel(kSat, kTpV, 101, "C"), Channel(kSat, kTpV, 101, "D"),
                        Channel(kSat, kTpV, 200, "E"), Channel(kSat, kTpV, 200, "F"),
                        Channel(kSat, kTpV, 300, "G"), Channel(kSat, 999, 100, "no transponder")};
        // c.png has frequency 0, which passes 1 and 3 do not match, so C and D are left for passes
        // 2 and 4.
        t.E2PiconList = {AstraE2("a.png", 100), AstraE2("c.png", 101, 0)};
        t.SparkPiconList = {AstraSpark("e.jpg", 200, 1)};
        for (uint8_t pass : order) MatchPass(t, pass);
        // The picons of the two folders have no sid in common, so neither folder can take the
        // other's channels and one list holds for both orders.
        const std::vector<PiconHow> want = {{PiconRule::Pass1, false}, {PiconRule::Pass3, true},
                                            {PiconRule::Pass2, false}, {PiconRule::Pass4, true},
                                            {PiconRule::Pass5, false}, {PiconRule::Pass6, true},
                                            {PiconRule::None, false},  {PiconRule::None, false}};
        ASSERT_EQ(t.ChanelList.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(t.ChanelList[i].Name);
            EXPECT_EQ(t.ChanelList[i].How.Rule, want[i].Rule);
            EXPECT_EQ(t.ChanelList[i].How.Shared, want[i].Shared);
            // How.Shared and IsDuplicate record the same fact in two places and must agree, also
            // for channels left without a picon.
            EXPECT_EQ(t.ChanelList[i].How.Shared, t.ChanelList[i].IsDuplicate);
        }
    }
}

}  // namespace
}  // namespace picon
