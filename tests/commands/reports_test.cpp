/*
 * Checks the text that ShowReport, PressReportButton and HowText produce, and when
 * PiconPageRefused refuses. Nothing is parsed here: SmallParse builds a finished ParseTables by
 * hand, and a test takes its own copy and bends the one part it is about, such as Parsed, the
 * picture lists or a channel's How. Expected lines are written out in full, so blanks, dashes and
 * line order count as much as the words. Channel order in SmallParse matters, because the later
 * tests pick channels by index.
 */
#include "commands/reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/tables.h"

namespace picon {
namespace {

using Lines = std::vector<std::string>;

// Satellite name and longitude are the same for every transponder built here, whatever satKey
// says; channels find theirs by the pair of satKey and tpKey.
Ttp Tp(int32_t tpKey, uint8_t satKey, int32_t tsid, int32_t onid, int32_t frequency, char pol) {
    Ttp t;
    t.TpKey = tpKey;
    t.SatKey = satKey;
    t.SatName = "Astra";
    t.Longitude = 192;
    t.Tsid = tsid;
    t.Onid = onid;
    t.Frequency = frequency;
    t.Polarization = pol;
    return t;
}

// A channel without a file is one without a picon: the last three arguments default to that state,
// so a plain entry in the table needs five values.
TChanel Channel(std::string provider, std::string name, uint8_t satKey, int32_t tpKey, int32_t sid,
                std::string piconFile = "", bool duplicate = false, TDuplicateNote note = {}) {
    TChanel c;
    c.SatKey = satKey;
    c.TpKey = tpKey;
    c.Sid = sid;
    c.Provider = std::move(provider);
    c.Name = std::move(name);
    // Has to run before the next line, which moves piconFile away and leaves its content
    // unspecified.
    c.HasPicon = !piconFile.empty();
    c.PiconFile = std::move(piconFile);
    c.IsDuplicate = duplicate;
    c.DuplicateNote = std::move(note);
    return c;
}

Te2Picon E2(std::string file, bool used) {
    Te2Picon p;
    p.FileName = std::move(file);
    p.Used = used;
    return p;
}

TSparkPicon Spark(std::string file, bool used) {
    TSparkPicon p;
    p.FileName = std::move(file);
    p.Used = used;
    return p;
}

// Both notes are spelled out here and not taken from test::NoteAfter, so that reports 3 and 4 are
// compared with fixed text. The 2 counts the channel itself and the one sharer named in
// SmallParse.
const std::string kFull = "Полный дубль самого себя, количество повторений канала 2";
const std::string kOthers = "Для канала \"Другой\" каналы ДУБЛИ: Первый|Первый HD|";

// A finished parse as the passes would leave it: picons of both folders used and unused,
// both kinds of duplicate, a channel without picon and one whose transponder is missing.
ParseTables SmallParse() {
    ParseTables t;
    t.Parsed = true;
    // The third entry has a negative key, tsid -1 and zeros elsewhere. Such values are still a
    // transponder that was found, so report 2 must print them as numbers and keep the dashes for a
    // lookup that fails.
    t.TpList = {Tp(10, 1, 1007, 1, 12073, 'V'), Tp(11, 1, 1008, 1, 11766, 'H'),
                Tp(-3, 2, -1, 0, 0, 'H')};
    // The file names agree with the fields: 1_0_1_64_3EF_1_C02F29 holds sid 0x64 = 100, tsid 0x3EF
    // = 1007, onid 1, longitude 0xC0 = 192 and frequency 0x2F29 = 12073. The Spark name ends in
    // 0xC8 = 200, the sid of the four sport channels, after 0x2DF6 = 11766.
    t.ChanelList = {
        Channel("ProvA", "Первый", 1, 10, 100, "/w/E2_Picon/1_0_1_64_3EF_1_C02F29_0_0_0.png"),
        Channel("ProvA", "Первый HD", 1, 10, 100, "/w/E2_Picon/1_0_1_64_3EF_1_C02F29_0_0_0.png",
                true, test::NoteAfter("Первый HD", {"Первый"})),
        Channel("ProvB", "Другой", 1, 10, 100, "/w/E2_Picon/1_0_1_64_3EF_1_C02F29_0_0_0.png", true,
                test::NoteAfter("Другой", {"Первый", "Первый HD"})),
        Channel("ProvC", "Без пикона", 1, 11, 300),
        // tp_key 10 exists, but on satellite 1: the channel of satellite 2 has no transponder.
        Channel("", "Потерянный", 2, 10, -5),
        Channel("ProvD", "Нулевой", 2, -3, 0),
        Channel("ProvE", "Спорт", 1, 11, 200, "/w/Spark_Picon/0_0_0_C0_2DF6_0_C8.jpg"),
        // The reports sort by the note's text: only the exact mark with its comma, anywhere in
        // it (here in a sharer's name), makes a full duplicate.
        Channel("ProvE", "Спорт 2", 1, 11, 200, "/w/Spark_Picon/0_0_0_C0_2DF6_0_C8.jpg", true,
                test::NoteAfter("Спорт 2", {"Полный дубль самого себя"})),
        Channel("ProvE", "Спорт 3", 1, 11, 200, "/w/Spark_Picon/0_0_0_C0_2DF6_0_C8.jpg", true,
                test::NoteAfter("Спорт 3", {"полный дубль самого себя, количество"})),
        Channel("ProvE", "Спорт 4", 1, 11, 200, "/w/Spark_Picon/0_0_0_C0_2DF6_0_C8.jpg", true,
                test::NoteAfter("Спорт 4", {"Полный дубль самого себя, in the middle"})),
        // A note without the duplicate flag is listed by neither report.
        Channel("ProvF", "Ручной", 1, 11, 201, "/w/pick.png", false,
                test::NoteAfter("Ручной", {"Ручной"})),
    };
    // Used is set by hand to match the channels above: the first file is the one three channels
    // point to, and the other two carry service ids 0x1F4 = 500 and 0x1F5 = 501, which no channel
    // has.
    t.E2PiconList = {E2("/w/E2_Picon/1_0_1_64_3EF_1_C02F29_0_0_0.png", true),
                     E2("/w/E2_Picon/1_0_1_1F4_3EF_1_C02F29_0_0_0.png", false),
                     E2("/w/E2_Picon/1_0_1_1F5_3EF_1_C00000_0_0_0.png", false)};
    t.SparkPiconList = {Spark("/w/Spark_Picon/0_0_0_C0_2F29_1_258.jpg", false),
                        Spark("/w/Spark_Picon/0_0_0_C0_2DF6_0_C8.jpg", true)};
    // Taken from the list, so it must follow the list's assignment. The next count is written by
    // hand and has to be changed with the table: three channels on the E2 file, four on the Spark
    // file and one on pick.png make 8.
    t.ChanelCount = static_cast<int32_t>(t.ChanelList.size());
    t.PiconFoundCount = 8;
    return t;
}

TEST(ShowReport, EachReportOnASmallParse) {
    const ParseTables t = SmallParse();
    struct Case {
        uint8_t report;
        Lines lines;
    };
    // Report 2 prints provider, name, tsid, onid, tpKey, sid and frequency, with a blank before
    // and after. An empty provider leaves two blanks at the start, and a missing transponder turns
    // tsid, onid and frequency into dashes while tpKey 10 and sid -5 still come from the channel.
    // Report 1 lists the E2 files before the Spark files.
    const std::vector<Case> cases = {
        {0,
         {"Количество пиконов в папке \"E2_Picon\": 3",
          "Количество пиконов в папке \"Spark_Picon\": 2"}},
        {1,
         {"Пиконы не подошедшие ни под один канал ", "/w/E2_Picon/1_0_1_1F4_3EF_1_C02F29_0_0_0.png",
          "/w/E2_Picon/1_0_1_1F5_3EF_1_C00000_0_0_0.png",
          "/w/Spark_Picon/0_0_0_C0_2F29_1_258.jpg"}},
        {2,
         {"Каналы пиконы для которых не были найдены ", " ProvC Без пикона 1008 1 11 300 11766 ",
          "  Потерянный - - 10 -5 - ", " ProvD Нулевой -1 0 -3 0 0 "}},
        {3,
         {"Каналы полные дубли самих себя", "ProvA Первый HD " + kFull,
          "ProvE Спорт 4 Для канала \"Спорт 4\" каналы ДУБЛИ: Полный дубль самого себя, in the "
          "middle|"}},
        {4,
         {"Каналы дубли", "ProvB Другой " + kOthers,
          "ProvE Спорт 2 Для канала \"Спорт 2\" каналы ДУБЛИ: Полный дубль самого себя|",
          "ProvE Спорт 3 Для канала \"Спорт 3\" каналы ДУБЛИ: полный дубль самого себя, "
          "количество|"}},
    };
    for (const Case& c : cases) {
        // The number is widened to int for the message, since a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(ShowReport(t, c.report), c.lines) << "report " << int(c.report);
    }
}

TEST(ShowReport, NumbersOutsideTheSixReportsPrintNothing) {
    const ParseTables t = SmallParse();
    // The known reports are 0 to 5, so 6 is the first number past them and 255 the last a uint8_t
    // can hold.
    for (int report : {6, 7, 99, 255}) {
        EXPECT_TRUE(ShowReport(t, static_cast<uint8_t>(report)).empty()) << report;
    }
}

TEST(ShowReport, EveryDuplicateIsInExactlyOneOfReports3And4) {
    const ParseTables t = SmallParse();
    const size_t duplicates = 5;
    // Each report opens with a heading, hence the two subtractions: 3 - 1 full duplicates and 4 -
    // 1 others make 5. A channel listed twice or dropped would change the sum.
    EXPECT_EQ(ShowReport(t, 3).size() - 1 + ShowReport(t, 4).size() - 1, duplicates);
}

// After a later parse that failed the tables are empty while Parsed stays true.
TEST(ShowReport, EmptyTablesPrintOnlyTheFixedLines) {
    ParseTables t = SmallParse();
    t.ClearTables();
    // The parentheses keep the comma inside the braces from splitting the macro's arguments; the
    // one-line lists below need none.
    EXPECT_EQ(ShowReport(t, 0), (Lines{"Количество пиконов в папке \"E2_Picon\": 0",
                                       "Количество пиконов в папке \"Spark_Picon\": 0"}));
    EXPECT_EQ(ShowReport(t, 1), Lines{"Пиконы не подошедшие ни под один канал "});
    EXPECT_EQ(ShowReport(t, 2), Lines{"Каналы пиконы для которых не были найдены "});
    EXPECT_EQ(ShowReport(t, 3), Lines{"Каналы полные дубли самих себя"});
    EXPECT_EQ(ShowReport(t, 4), Lines{"Каналы дубли"});
    // The press is judged by Parsed and not by the size of the tables, so it is accepted and gives
    // the heading alone.
    EXPECT_FALSE(PressReportButton(t, 4).refused);
}

// The memo as the window keeps it: every press appends, nothing clears it.
TEST(PressReportButton, PressingTwiceAppendsTheReportTwice) {
    const ParseTables t = SmallParse();
    Lines memo;
    for (int i = 0; i < 2; ++i) {
        const ReportPress press = PressReportButton(t, 2);
        // Stops the test at once, since a refused press carries no lines and the comparison below
        // would only blur the cause.
        ASSERT_FALSE(press.refused);
        memo.insert(memo.end(), press.lines.begin(), press.lines.end());
    }
    Lines once = ShowReport(t, 2);
    Lines twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(memo, twice);
}

TEST(PressReportButton, RefusesEveryReportBeforeAParse) {
    ParseTables t = SmallParse();
    // The tables stay full, so the flag alone must bring the refusal, and no line of a report may
    // slip out with it.
    t.Parsed = false;
    for (int report = 0; report <= 4; ++report) {
        const ReportPress press = PressReportButton(t, static_cast<uint8_t>(report));
        EXPECT_TRUE(press.refused) << report;
        EXPECT_TRUE(press.lines.empty()) << report;
    }
}

// The picon page asks for tables to browse, not for a finished parse.
TEST(PiconPageRefused, OnlyWhileBothTablesAreEmpty) {
    const ParseTables parsed = SmallParse();
    ParseTables channelsOnly = parsed;
    channelsOnly.TpList.clear();
    // Cleared along with one table, here and below, to show that the page opens on a single filled
    // table even without a finished parse.
    channelsOnly.Parsed = false;
    ParseTables transpondersOnly = parsed;
    transpondersOnly.ChanelList.clear();
    transpondersOnly.Parsed = false;
    ParseTables empty = parsed;
    // The opposite case: Parsed is left as it was, yet two empty tables are enough for a refusal.
    empty.ClearTables();
    EXPECT_FALSE(PiconPageRefused(parsed));
    EXPECT_FALSE(PiconPageRefused(channelsOnly));
    EXPECT_FALSE(PiconPageRefused(transpondersOnly));
    EXPECT_TRUE(PiconPageRefused(empty));
    EXPECT_TRUE(PiconPageRefused(ParseTables{}));
}

TEST(PressReportButton, RefusalTextHasItsCarriageReturnAndBlanks) {
    const std::string text(kNotParsedMessage);
    // The line break inside the message is a lone carriage return, so a newline anywhere would
    // mean the text was altered.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find("файлов!\r       Для этого"), std::string::npos);
    // The last eight characters are the closing quote, the exclamation mark and six blanks.
    EXPECT_EQ(text.substr(text.size() - 8), "\"!      ");
    // With start position 0, rfind can match at the very beginning alone, which makes this a test
    // for the opening words.
    EXPECT_EQ(text.rfind("Необходимо сначала выполнить парсинг xml файлов!", 0), 0u);
}

TEST(HowText, EveryRuleHasItsShortText) {
    struct Case {
        PiconHow how;
        std::string text;
    };
    // The braces fill PiconHow by position: rule, shared, name style, then the flags for quality,
    // time shift and number left out. The text names those three in the opposite order, number
    // first, and puts the shared mark last.
    const std::vector<Case> cases = {
        {{PiconRule::None}, "без пикона"},
        {{PiconRule::Pass1}, "проход 1, E2 с частотой"},
        {{PiconRule::Pass2}, "проход 2, E2 по позиции"},
        {{PiconRule::Pass3, true}, "проход 3, E2 с частотой, общий"},
        {{PiconRule::Pass4, true}, "проход 4, E2 по позиции, общий"},
        {{PiconRule::Pass5}, "проход 5, Spark"},
        {{PiconRule::Pass6, true}, "проход 6, Spark, общий"},
        {{PiconRule::Name, false, NameStyle::Ascii}, "по имени, латиница"},
        {{PiconRule::Name, false, NameStyle::Utf8}, "по имени, UTF-8"},
        {{PiconRule::Name, true, NameStyle::Ascii, true}, "по имени без качества, латиница, общий"},
        {{PiconRule::Name, false, NameStyle::Ascii, false, true},
         "по имени без сдвига времени, латиница"},
        {{PiconRule::Name, false, NameStyle::Utf8, true, true},
         "по имени без сдвига времени и качества, UTF-8"},
        {{PiconRule::Name, false, NameStyle::Ascii, false, false, true},
         "по имени без номера, латиница"},
        {{PiconRule::Name, false, NameStyle::Ascii, true, false, true},
         "по имени без номера и качества, латиница"},
        {{PiconRule::Name, true, NameStyle::Utf8, true, true, true},
         "по имени без номера, сдвига времени и качества, UTF-8, общий"},
        {{PiconRule::Hand}, "вручную"},
        {{PiconRule::Removed}, "убран вручную"},
    };
    for (const Case& c : cases) EXPECT_EQ(HowText(c.how), c.text);
}

TEST(ShowReport, Report5IsOneLinePerChannelThenTheSkippedChoices) {
    ParseTables t = SmallParse();
    // Keeps the first four channels, of which the fourth has no picon and keeps its default How,
    // printed as no picon. The heading and four channels give the five lines wanted, with file
    // names shown without their folder.
    t.ChanelList.resize(4);
    t.ChanelList[0].How = {PiconRule::Pass1};
    t.ChanelList[1].How = {PiconRule::Pass3, true};
    t.ChanelList[2].How = {PiconRule::Hand};
    const Lines lines = ShowReport(t, 5);
    const Lines want = {
        "Как каналы получили пиконы",
        "ProvA Первый: проход 1, E2 с частотой — 1_0_1_64_3EF_1_C02F29_0_0_0.png",
        "ProvA Первый HD: проход 3, E2 с частотой, общий — 1_0_1_64_3EF_1_C02F29_0_0_0.png",
        "ProvB Другой: вручную — 1_0_1_64_3EF_1_C02F29_0_0_0.png",
        "ProvC Без пикона: без пикона",
    };
    EXPECT_EQ(lines, want);

    t.SkippedChoices = {"/w/picon-choices.txt, строка 3: канал не найден"};
    // The heading for skipped choices appears only when there are some: the first comparison, made
    // with an empty list, has no such line.
    Lines withSkipped = want;
    withSkipped.push_back("Выбор пиконов не применён:");
    withSkipped.push_back("/w/picon-choices.txt, строка 3: канал не найден");
    EXPECT_EQ(ShowReport(t, 5), withSkipped);
}

TEST(ShowReport, Report5NamesTheFirstSuggestionOfAChannelWithoutPicon) {
    ParseTables t = SmallParse();
    TChanel& without = t.ChanelList[3];
    without.Suggestions = {{"/w/SNP_Picon/zharatv.png", 0.9, "файл добавляет слово TV"},
                           {"/w/SNP_Picon/zhara.png", 0.8, "похожее имя"}};
    ASSERT_GT(ShowReport(t, 5).size(), 4u);
    EXPECT_EQ(ShowReport(t, 5)[4], "ProvC Без пикона: без пикона, предложение — zharatv.png");
    // Once a picon is taken away by hand, nothing is offered in its place.
    without.How = {PiconRule::Removed};
    // The suggestions are still stored in the channel; it is the rule Removed that keeps them out
    // of the line.
    EXPECT_EQ(ShowReport(t, 5)[4], "ProvC Без пикона: убран вручную");
}

// Without SNP_Picon/ the reports are as they always were; with it, report 0 counts its
// picons and report 1 lists those no channel took.
TEST(ShowReport, NameFolderJoinsReports0And1OnlyWhenItExists) {
    ParseTables t = SmallParse();
    // Both reports are taken before the folder is switched on, so the test proves that the new
    // lines are added at the end and the old ones stay as they were.
    const Lines report0 = ShowReport(t, 0);
    const Lines report1 = ShowReport(t, 1);
    TNamePicon used, unused;
    used.FileName = "/w/SNP_Picon/первый.png";
    used.Used = true;
    unused.FileName = "/w/SNP_Picon/nobody.png";
    t.NamePiconList = {used, unused};
    t.NamePiconFolder = true;
    Lines want0 = report0;
    // Counts both files, used or not, whereas report 1 below adds just the unused one.
    want0.push_back("Количество пиконов в папке \"SNP_Picon\": 2");
    EXPECT_EQ(ShowReport(t, 0), want0);
    Lines want1 = report1;
    want1.push_back("/w/SNP_Picon/nobody.png");
    EXPECT_EQ(ShowReport(t, 1), want1);
}

}  // namespace
}  // namespace picon
