/*
 * Checks the list of matches as a spreadsheet would receive it: tables built in memory go through
 * MatchesCsv, and a CSV reader parses the text back, so quoting is judged by what survives it. A
 * channel belongs to the transponder with its TpKey, so the keys given to Tp and Channel must
 * agree wherever a row is to have its frequency. HowCode, the word in the how column, is then
 * checked alone.
 */
#include "commands/matches_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/csv.h"

namespace picon {
namespace {

using Row = std::vector<std::string>;

Ttp Tp(int32_t tpKey, int32_t frequency, char pol) {
    Ttp t;
    t.TpKey = tpKey;
    t.SatKey = 1;
    t.SatName = "Astra 19.2E";
    t.Longitude = 192;
    t.Tsid = 1007;
    t.Onid = 1;
    t.Frequency = frequency;
    t.Polarization = pol;
    return t;
}

// HasPicon is taken from the picon text before that text is moved away; after the move the test
// for empty would mean nothing.
TChanel Channel(std::string provider, std::string name, int32_t tpKey, int32_t sid,
                std::string picon, PiconHow how) {
    TChanel c;
    c.SatKey = 1;
    c.TpKey = tpKey;
    c.Sid = sid;
    c.Provider = std::move(provider);
    c.Name = std::move(name);
    c.HasPicon = !picon.empty();
    c.PiconFile = std::move(picon);
    c.How = how;
    return c;
}

TEST(MatchesCsv, ReadsBackAsCsvWithEveryValueIntact) {
    ParseTables t;
    t.TpList = {Tp(10, 12073, 'V'), Tp(11, 11766, 'H')};
    // Channel 2 has a comma, quotes and a line break inside its values, which only quoted fields
    // survive. Key 99 is in no transponder, so that row keeps its sid but leaves the satellite,
    // the tuning and spark_name empty.
    t.ChanelList = {
        Channel("ProvA", "Первый канал", 10, 100, "/w/E2_Picon/1_0_1_64_3EF_1_C02F29_0_0_0.png",
                {PiconRule::Pass1}),
        Channel("Prov, \"B\"", "Line\r\nbreak", 11, 200, "/w/SNP_Picon/line, break.png",
                {PiconRule::Name, true, NameStyle::Utf8}),
        Channel("", "Hand", 10, 300, "/elsewhere/x.jpg", {PiconRule::Hand}),
        Channel("P", "Taken away", 10, 400, "", {PiconRule::Removed}),
        Channel("P", "Lost transponder", 99, 500, "", {}),
        Channel("P", "Spark shared", 11, 200, "/w/Spark_Picon/s.jpg", {PiconRule::Pass6, true}),
    };
    const std::string csv = MatchesCsv(t);
    ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    std::vector<Row> rows;
    ASSERT_TRUE(test::ReadCsv(std::string_view(csv).substr(3), rows)) << "not RFC 4180 CSV";
    // The spark_name column is built from the tables in hexadecimal, whatever picon was matched:
    // 19.2E is 192 or C0, 12073 is 2F29, V gives 1 and H gives 0, and sid 100 is 64.
    const std::vector<Row> want = {
        {"number", "provider", "name", "satellite", "frequency", "polarization", "sid", "tsid",
         "onid", "how", "picon", "spark_name"},
        {"1", "ProvA", "Первый канал", "Astra 19.2E", "12073", "V", "100", "1007", "1", "pass1",
         "/w/E2_Picon/1_0_1_64_3EF_1_C02F29_0_0_0.png", "0_0_0_C0_2F29_1_64.jpg"},
        {"2", "Prov, \"B\"", "Line\r\nbreak", "Astra 19.2E", "11766", "H", "200", "1007", "1",
         "name", "/w/SNP_Picon/line, break.png", "0_0_0_C0_2DF6_0_C8.jpg"},
        {"3", "", "Hand", "Astra 19.2E", "12073", "V", "300", "1007", "1", "hand",
         "/elsewhere/x.jpg", "0_0_0_C0_2F29_1_12C.jpg"},
        {"4", "P", "Taken away", "Astra 19.2E", "12073", "V", "400", "1007", "1", "none", "",
         "0_0_0_C0_2F29_1_190.jpg"},
        {"5", "P", "Lost transponder", "", "", "", "500", "", "", "none", "", ""},
        {"6", "P", "Spark shared", "Astra 19.2E", "11766", "H", "200", "1007", "1", "pass6",
         "/w/Spark_Picon/s.jpg", "0_0_0_C0_2DF6_0_C8.jpg"},
    };
    EXPECT_EQ(rows, want);
}

// A picon file name that is no UTF-8 (a Latin-1 name on Linux) comes out as U+FFFD, as the
// reports and the summary print it: the list is text a spreadsheet can read.
TEST(MatchesCsv, BytesThatAreNoUtf8ShowAsReplacementCharacters) {
    ParseTables t;
    t.TpList = {Tp(10, 12073, 'V')};
    t.ChanelList = {
        Channel("P", "Kan\xE4l", 10, 100, "/w/E2_Picon/k\xE4nal.png", {PiconRule::Hand})};
    const std::string csv = MatchesCsv(t);
    // The commas on both sides pin the whole field, so exactly one replacement character stands
    // for the one bad byte.
    EXPECT_NE(csv.find(",Kan\uFFFDl,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",/w/E2_Picon/k\uFFFDnal.png,"), std::string::npos) << csv;
}

TEST(MatchesCsv, NoChannelsGiveTheHeaderAlone) {
    EXPECT_EQ(MatchesCsv(ParseTables{}), "\xEF\xBB\xBF" + std::string(kMatchesHeader) + "\r\n");
}

// Sharing and the style of the name do not change the word, and a picon taken away reads the same
// as one that was not found.
TEST(HowCode, OneWordPerRule) {
    EXPECT_EQ(HowCode({PiconRule::Pass1}), "pass1");
    EXPECT_EQ(HowCode({PiconRule::Pass4, true}), "pass4");
    EXPECT_EQ(HowCode({PiconRule::Pass6, true}), "pass6");
    EXPECT_EQ(HowCode({PiconRule::Name, true, NameStyle::Utf8, true}), "name");
    EXPECT_EQ(HowCode({PiconRule::Hand}), "hand");
    EXPECT_EQ(HowCode({PiconRule::Removed}), "none");
    EXPECT_EQ(HowCode({}), "none");
}

}  // namespace
}  // namespace picon
