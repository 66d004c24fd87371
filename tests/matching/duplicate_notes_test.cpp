#include "matching/duplicate_notes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

// "Канал 0", "Канал 1"...: none occurs in another with a blank after its number.
std::vector<std::string> Numbered(int count, const std::string& tail = " ТВ") {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("Канал " + std::to_string(i) + tail);
    return names;
}

std::string Listed(const std::vector<std::string>& names, size_t count) {
    std::string list;
    for (size_t i = 0; i < count; ++i) list += names[i] + "|";
    return list;
}

// A note names at most fifty channels in table order and counts the others after them; only
// the unrelated names count against the fifty, and a note of exactly fifty is the full text.
TEST(DuplicateNoteBuilder, NamesAtMostFiftyAndCountsTheRest) {
    struct Case {
        int unrelated;
        int related;  // "X HD" entries among them, which only add to the count
        std::string tail;
    };
    for (const Case& c :
         std::vector<Case>{{3, 0, ""}, {50, 4, ""}, {51, 0, "и ещё 1"}, {120, 7, "и ещё 70"}}) {
        SCOPED_TRACE(c.unrelated);
        const std::vector<std::string> names = Numbered(c.unrelated);
        DuplicateNoteBuilder builder("X");
        for (int i = 0; i < c.unrelated; ++i) {
            if (i < c.related) builder.Add("X HD");
            builder.Add(names[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(builder.Text(),
                  ListNote("X", Listed(names, std::min<size_t>(names.size(), 50)) + c.tail));
    }
    DuplicateNoteBuilder full("X");
    for (int i = 0; i < 80; ++i) full.Add("X");
    EXPECT_EQ(full.Text(), kFull + "80");
}

// The notes the passes leave are worded from the channels' sharing group: a channel served
// by a re-use pass counts the holders and the takers up to itself; one that took a picon by
// name lists the takers before it.
TEST(DuplicateNoteText, WordsTheNoteOfItsPlaceInTheGroup) {
    auto keys = std::make_shared<TSharingGroup>();
    keys->Add(keys->Holders, 0, "Y");
    keys->Add(keys->Holders, 5, "Z");
    keys->Add(keys->Takers, 2, "X");
    keys->Add(keys->Takers, 3, "X HD");
    keys->Add(keys->Takers, 7, "W");
    EXPECT_EQ(DuplicateNoteText({keys, 0}), ListNote("X", "Y|Z|"));
    EXPECT_EQ(DuplicateNoteText({keys, 1}), ListNote("X HD", "Y|Z|"));
    EXPECT_EQ(DuplicateNoteText({keys, 2}), ListNote("W", "Y|X|X HD|Z|"));
    EXPECT_EQ(DuplicateNoteText({}), "");

    // A channel repeated under its own name counts every repetition; an empty name is
    // related to none, not even to another empty one.
    auto same = std::make_shared<TSharingGroup>();
    same->Add(same->Holders, 4, "X");
    same->Add(same->Takers, 1, "X");
    same->Add(same->Takers, 6, "X");
    EXPECT_EQ(DuplicateNoteText({same, 1}), kFull + "3");
    same->Add(same->Takers, 8, "X4");
    EXPECT_EQ(DuplicateNoteText({same, 2}), kFull + "4");
    auto empty = std::make_shared<TSharingGroup>();
    empty->Add(empty->Takers, 0, "");
    empty->Add(empty->Takers, 1, "");
    EXPECT_EQ(DuplicateNoteText({empty, 1}), ListNote("", "||"));

    const std::vector<std::string> names = Numbered(53, "");
    auto byName = std::make_shared<TSharingGroup>();
    byName->kind = TSharingGroup::Kind::Name;
    for (size_t i = 0; i < names.size(); ++i) {
        byName->Add(byName->Takers, static_cast<int32_t>(i), names[i]);
    }
    const std::string head = "Для канала \"";
    EXPECT_EQ(DuplicateNoteText({byName, 1}),
              head + names[1] + "\" каналы ДУБЛИ по имени: " + names[0] + "|");
    EXPECT_EQ(DuplicateNoteText({byName, 52}),
              head + names[52] + "\" каналы ДУБЛИ по имени: " + Listed(names, 50) + "и ещё 2");
}

}  // namespace
}  // namespace picon
