/*
 * Checks the duplicate note for channels that share a service. The expected notes follow one rule:
 * if a channel found has a name unrelated to the asked one, the unrelated names are listed,
 * otherwise the number of channels found is given. A channel is found through its transponder and
 * must hold a picon, so the tests fill both lists of a fresh ParseTables or leave one empty on
 * purpose.
 */
#include "matching/duplicate_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matching_fixtures.h"

namespace picon {
namespace {

using namespace fixtures;

const std::string kFull = "Полный дубль самого себя, количество повторений канала ";

std::string ListNote(const std::string& name, const std::string& list) {
    return "Для канала \"" + name + "\" каналы ДУБЛИ: " + list;
}

struct NoteCase {
    // Becomes part of the gtest test name, so it must be unique and made of letters, digits or
    // underscores.
    std::string name;
    TArrChanel channels;  // every channel holds a picon unless built without one
    std::string noteFor;
    std::string want;
};

// Service 100 is the one asked about throughout, so whether such a channel is found depends on its
// transponder.
TChanel On(int32_t tpKey, std::string name) {
    return Held(Channel(kSat, tpKey, 100, std::move(name)), "p.png");
}

// An empty name is related to nothing, not even to another empty name: the channel A and two
// nameless ones give "A|" and two bare bars. A key pair without a transponder, such as key 99 or
// satellite 9, keeps a channel out of the count.
std::vector<NoteCase> E2Cases() {
    return {
        {"RelatedNamesGiveFullDuplicateCount", {On(kTpV, "X"), On(kTpV, "X4")}, "X", kFull + "2"},
        {"ListsOnlyUnrelatedNames",
         {On(kTpV, "X HD"), On(kTpV, "Y"), On(kTpV, "X")},
         "X",
         ListNote("X", "Y|")},
        {"NamesDifferingInCaseAreUnrelated",
         {On(kTpV, "x"), On(kTpV, "X")},
         "X",
         ListNote("X", "x|")},
        {"SameUnrelatedNameListedOncePerChannel",
         {On(kTpV, "Y"), On(kTpV, "X"), On(kTpV, "Y")},
         "X",
         ListNote("X", "Y|Y|")},
        {"EmptyNameListsEveryChannelItselfIncluded",
         {On(kTpV, "A"), On(kTpV, ""), On(kTpV, "")},
         "",
         ListNote("", "A|||")},
        {"OtherFrequencyIsNotCounted", {On(kTpV, "X"), On(kTpOtherFreq, "Y")}, "X", kFull + "1"},
        {"ChannelWithoutPiconIsNotCounted",
         {On(kTpV, "X"), Channel(kSat, kTpV, 100, "Y")},
         "X",
         kFull + "1"},
        {"ChannelWithoutTransponderIsNotCounted",
         {On(kTpV, "X"), On(99, "Y"), Held(Channel(9, kTpV, 100, "Z"), "p.png")},
         "X",
         kFull + "1"},
        {"OtherServiceIsNotCounted",
         {On(kTpV, "X"), Held(Channel(kSat, kTpV, 101, "Y"), "p.png")},
         "X",
         kFull + "1"},
    };
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of NoteCase;
// without it a failure would show raw bytes.
void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }

class E2NoteCase : public testing::TestWithParam<NoteCase> {};

TEST_P(E2NoteCase, WithFrequency) {
    const NoteCase& c = GetParam();
    ParseTables t;
    t.TpList = AstraTps();
    t.ChanelList = c.channels;
    EXPECT_EQ(E2DuplicateNote(t, false, kPos, kFreq, 100, kTsid, kOnid, c.noteFor), c.want);
}

INSTANTIATE_TEST_SUITE_P(Notes, E2NoteCase, testing::ValuesIn(E2Cases()),
                         [](const testing::TestParamInfo<NoteCase>& info) {
                             return info.param.name;
                         });

// With the frequency compared, X alone is found and the count is 1. By position X HD and Y join
// it, and the unrelated Y turns the note into a list.
TEST(E2DuplicateNote, ByPositionCountsOtherFrequencies) {
    ParseTables t;
    t.TpList = AstraTps();
    t.ChanelList = {On(kTpV, "X"), On(kTpOtherFreq, "X HD"), On(kTpOtherFreq, "Y")};
    EXPECT_EQ(E2DuplicateNote(t, false, kPos, kFreq, 100, kTsid, kOnid, "X"), kFull + "1");
    EXPECT_EQ(E2DuplicateNote(t, true, kPos, kFreq, 100, kTsid, kOnid, "X"), ListNote("X", "Y|"));
    // The frequency argument plays no part by position.
    EXPECT_EQ(E2DuplicateNote(t, true, kPos, 0, 100, kTsid, kOnid, "X"), ListNote("X", "Y|"));
}

// With either list empty nothing is found, so even the asked channel itself is not counted.
TEST(E2DuplicateNote, EmptyTablesGiveCountZero) {
    ParseTables t;
    t.ChanelList = {On(kTpV, "X")};
    EXPECT_EQ(E2DuplicateNote(t, false, kPos, kFreq, 100, kTsid, kOnid, "X"), kFull + "0");
    t.ChanelList.clear();
    t.TpList = AstraTps();
    EXPECT_EQ(E2DuplicateNote(t, true, kPos, kFreq, 100, kTsid, kOnid, "X"), kFull + "0");
}

// The argument 1 finds V and V2, which are related, so the count is 2. The argument 0 finds H and
// also L on kTpLowerV, and 2 finds nothing.
TEST(SparkDuplicateNote, ComparesVerticalAsOneOrZero) {
    ParseTables t;
    t.TpList = AstraTps();
    t.ChanelList = {On(kTpV, "V"), On(kTpH, "H"), On(kTpLowerV, "L"), On(kTpV, "V2")};
    EXPECT_EQ(SparkDuplicateNote(t, kPos, kFreq, 100, 1, "V"), kFull + "2");
    EXPECT_EQ(SparkDuplicateNote(t, kPos, kFreq, 100, 0, "H"), ListNote("H", "L|"));
    EXPECT_EQ(SparkDuplicateNote(t, kPos, kFreq, 100, 2, "V"), kFull + "0");
    EXPECT_EQ(SparkDuplicateNote(t, kPos, 11000, 100, 1, "V"), kFull + "0");
}

}  // namespace
}  // namespace picon
