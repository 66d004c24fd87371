#include "commands/matches_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace picon {
namespace {

using Row = std::vector<std::string>;

// Reads CSV as RFC 4180 writes it, the way a spreadsheet would: quoted fields may hold commas,
// doubled quotes and line breaks; records end in CR LF. Fails the test on anything else.
std::vector<Row> ReadCsv(std::string_view text) {
    std::vector<Row> rows;
    Row row;
    std::string field;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    ADD_FAILURE() << "unterminated quoted field";
                    return rows;
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r') {
                EXPECT_NE(text[i], '\n') << "bare line feed outside quotes";
                EXPECT_NE(text[i], '"') << "quote inside an unquoted field";
                field += text[i++];
            }
        }
        row.push_back(std::move(field));
        field.clear();
        if (i < text.size() && text[i] == ',') {
            ++i;
            continue;
        }
        EXPECT_EQ(text.substr(i, 2), "\r\n") << "record not ended by CR LF";
        i += 2;
        rows.push_back(std::move(row));
        row.clear();
    }
    return rows;
}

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

TChanel Channel(std::string provider, std::string name, int32_t tpKey, int32_t sid,
                std::string picon, TPiconHow how) {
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
    const std::vector<Row> rows = ReadCsv(std::string_view(csv).substr(3));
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

TEST(MatchesCsv, NoChannelsGiveTheHeaderAlone) {
    EXPECT_EQ(MatchesCsv(ParseTables{}), "\xEF\xBB\xBF" + std::string(kMatchesHeader) + "\r\n");
}

TEST(PiconHowCode, OneWordPerRule) {
    EXPECT_EQ(PiconHowCode({PiconRule::Pass1}), "pass1");
    EXPECT_EQ(PiconHowCode({PiconRule::Pass4, true}), "pass4");
    EXPECT_EQ(PiconHowCode({PiconRule::Pass6, true}), "pass6");
    EXPECT_EQ(PiconHowCode({PiconRule::Name, true, NameStyle::Utf8, true}), "name");
    EXPECT_EQ(PiconHowCode({PiconRule::Hand}), "hand");
    EXPECT_EQ(PiconHowCode({PiconRule::Removed}), "none");
    EXPECT_EQ(PiconHowCode({}), "none");
}

}  // namespace
}  // namespace picon
