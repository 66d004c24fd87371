/*
 * Checks the lookup of a transponder by satellite and transponder key, what clearing the tables
 * empties or keeps, and the start values of two records. Each case fills its own ParseTables by
 * hand, so no case depends on another or on a parsed file.
 */
#include "tables/parse_tables.h"

#include <gtest/gtest.h>

namespace picon {
namespace {

// The frequency plays no part in the lookup key; it lets two entries with the same pair differ.
Ttp Tp(uint8_t sat, int32_t key, int32_t freq = 0) {
    Ttp tp;
    tp.SatKey = sat;
    tp.TpKey = key;
    tp.Frequency = freq;
    return tp;
}

TEST(FindTp, EmptyListAndMissingPairGiveMinusOne) {
    ParseTables t;
    EXPECT_EQ(t.FindTp(1, 1), -1);
    t.TpList.push_back(Tp(1, 1));
    EXPECT_EQ(t.FindTp(1, 2), -1);
    EXPECT_EQ(t.FindTp(2, 1), -1);
    EXPECT_EQ(t.FindTp(1, 1), 0);
}

TEST(FindTp, DuplicatePairGivesLowestIndex) {
    ParseTables t;
    t.TpList = {Tp(5, 7, 100), Tp(5, 8), Tp(5, 7, 200)};
    EXPECT_EQ(t.FindTp(5, 7), 0);
    EXPECT_EQ(t.FindTp(5, 8), 1);
}

TEST(FindTp, SatKeyOutsideEightBitsMatchesNothing) {
    ParseTables t;
    t.TpList = {Tp(44, 1)};
    // 300 - 256 = 44, so a lookup that cut the key to 8 bits would find the entry above.
    EXPECT_EQ(t.FindTp(300, 1), -1);  // 300 is not taken as its low 8 bits
    EXPECT_EQ(t.FindTp(-1, 1), -1);
    EXPECT_EQ(t.FindTp(44, 1), 0);
}

TEST(FindTp, FollowsAppendsAndClears) {
    ParseTables t;
    t.TpList = {Tp(1, 1)};
    EXPECT_EQ(t.FindTp(1, 2), -1);
    t.TpList.push_back(Tp(1, 2));
    EXPECT_EQ(t.FindTp(1, 2), 1);
    t.ClearTables();
    EXPECT_EQ(t.FindTp(1, 1), -1);
    // The new list is as long as the first one but holds another pair, so an index remembered from
    // before the clear would give wrong answers here.
    t.TpList = {Tp(1, 2)};
    EXPECT_EQ(t.FindTp(1, 2), 0);
    EXPECT_EQ(t.FindTp(1, 1), -1);
}

TEST(ClearTables, EmptiesTablesAndKeepsSharedVariables) {
    ParseTables t;
    t.TpList = {Tp(1, 1)};
    t.ChanelList.resize(2);
    t.E2PiconList.resize(3);
    t.SparkPiconList.resize(1);
    t.SatKeyList = {1};
    t.SatLongitudeList = {192};
    // The values from here on differ from their empty or zero state, so that a reset by
    // ClearTables would show; CurChanel is the one expected to return to 0.
    t.CurChanel = 5;
    t.PiconFoundCount = 4;
    t.ChanelCount = 9;
    t.SearchText = "x";
    t.Parsed = true;
    t.BaseDir = "/w/";
    t.ClearTables();
    EXPECT_TRUE(t.TpList.empty() && t.ChanelList.empty() && t.E2PiconList.empty() &&
                t.SparkPiconList.empty() && t.SatKeyList.empty() && t.SatLongitudeList.empty());
    EXPECT_EQ(t.CurChanel, 0);
    EXPECT_EQ(t.PiconFoundCount, 4);
    EXPECT_EQ(t.ChanelCount, 9);
    EXPECT_EQ(t.SearchText, "x");
    EXPECT_TRUE(t.Parsed);
    EXPECT_EQ(t.BaseDir, "/w/");
}

TEST(Records, StartValues) {
    EXPECT_EQ(TSparkPicon{}.Polarization, 2);
    TChanel c;
    EXPECT_FALSE(c.HasPicon || c.IsDuplicate);
    EXPECT_TRUE(c.PiconFile.empty() && c.DuplicateNote.empty());
}

}  // namespace
}  // namespace picon
