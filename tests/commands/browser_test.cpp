/*
 * Checks the logic behind the picon page without a window: stepping and searching through a
 * channel table, lower-casing and trimming search text, giving a picon by hand, and the texts of
 * the panels. Most tests build a small ParseTables by hand, set the current channel in it and call
 * one function, which reads the table and, for stepping and giving a picon, changes it in place.
 * Channel positions are zero-based indices into ChanelList, and -1 means that no channel is shown.
 * The stepping and search rules are tables of cases run through parameterized fixtures, so a new
 * rule is usually one more row.
 */
#include "commands/browser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace picon {
namespace {

// A test name from a case's rule: "next wraps past the end" -> next_wraps_past_the_end.
template <typename Case>
std::string RuleName(const ::testing::TestParamInfo<Case>& info) {
    // GoogleTest accepts only ASCII letters, digits and underscores in a parameterized test's
    // name, so blanks and commas in the rule have to go.
    std::string name = info.param.rule;
    // The cast matters because isalnum is undefined for a negative char, which a non-ASCII byte in
    // a rule would be where char is signed.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    // Names must be unique within a suite, and some rules, such as "empty table, show", stand
    // there once for each state of the box. The suffix keeps the two apart; two rows with the same
    // rule and the same flag would still collide.
    return name + (info.param.onlyWithoutPicon ? "_ticked" : "");
}

// A channel table described by one letter per channel: 'P' has a picon, '-' has none.
ParseTables Tables(const std::string& picons, const std::vector<std::string>& names = {}) {
    // Fills only the list and its count. A test that needs a current channel, a search text or a
    // number of found picons sets it afterwards.
    ParseTables t;
    for (size_t i = 0; i < picons.size(); ++i) {
        TChanel c;
        // Channels beyond the given names get a numbered one, so "P-P" without names yields
        // "Channel 0" to "Channel 2".
        c.Name = i < names.size() ? names[i] : "Channel " + std::to_string(i);
        c.HasPicon = picons[i] == 'P';
        if (c.HasPicon) c.PiconFile = "/p/" + std::to_string(i) + ".png";
        t.ChanelList.push_back(c);
    }
    // The count is a field of its own beside the list, so it has to be set to the list's size
    // here.
    t.ChanelCount = static_cast<int32_t>(picons.size());
    return t;
}

// One step through a table: `cur` is the index before it and `expected` the index after it, with
// -1 for no channel on either side.
struct StepCase {
    const char* rule;
    std::string picons;
    int32_t cur;
    StepMode mode;
    bool onlyWithoutPicon;
    int32_t expected;
};

class StepChannelTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepChannelTest, ChoosesAndStoresTheChannel) {
    const StepCase& c = GetParam();
    ParseTables t = Tables(c.picons);
    t.CurChanel = c.cur;
    EXPECT_EQ(StepChanel(t, c.mode, c.onlyWithoutPicon), c.expected);
    // The result is stored as well as returned, and that includes -1: after a step that finds
    // nothing, the table has no current channel.
    EXPECT_EQ(t.CurChanel, c.expected);
}

using M = StepMode;
// A step looks at the neighbours first and reaches the current channel last. In "-PP-P" with the
// box ticked, next from 3 passes 4, which has a picon, and wraps to 0; in "P-P" next from 1 passes
// 2 and 0 and comes back to 1. Show with the box ticked does not keep its place: in "P-P-" it goes
// from 3 to 1, the first channel without a picon, although 3 has none either.
INSTANTIATE_TEST_SUITE_P(
    Modes, StepChannelTest,
    ::testing::Values(
        // every channel qualifies
        StepCase{"next wraps from the last to the first", "PPP", 2, M::Next, false, 0},
        StepCase{"previous wraps from the first to the last", "PPP", 0, M::Previous, false, 2},
        StepCase{"next moves by one", "P-P", 0, M::Next, false, 1},
        StepCase{"previous moves by one", "P-P", 2, M::Previous, false, 1},
        StepCase{"show stays at the current channel", "P-P", 2, M::Show, false, 2},
        StepCase{"show after no result gives none", "P-P", -1, M::Show, false, -1},
        StepCase{"next after no result starts at the first", "PPP", -1, M::Next, false, 0},
        StepCase{"previous after no result starts at the last", "PPP", -1, M::Previous, false, 2},
        StepCase{"empty table, next", "", 0, M::Next, false, -1},
        StepCase{"empty table, show", "", 0, M::Show, false, -1},
        StepCase{"empty table, search", "", 0, M::SearchForward, false, -1},
        // only channels without picon qualify
        StepCase{"next skips channels with a picon", "-PP-P", 0, M::Next, true, 3},
        StepCase{"next wraps past the end", "-PP-P", 3, M::Next, true, 0},
        StepCase{"previous skips channels with a picon", "-PP-P", 3, M::Previous, true, 0},
        StepCase{"previous wraps past the start", "-PP-P", 0, M::Previous, true, 3},
        StepCase{"only the current one qualifies, next", "P-P", 1, M::Next, true, 1},
        StepCase{"only the current one qualifies, previous", "P-P", 1, M::Previous, true, 1},
        StepCase{"none qualifies, next", "PPP", 1, M::Next, true, -1},
        StepCase{"none qualifies, previous", "PPP", 1, M::Previous, true, -1},
        StepCase{"none qualifies, show", "PPP", 1, M::Show, true, -1},
        StepCase{"next after no result starts at the first", "-P-", -1, M::Next, true, 0},
        StepCase{"previous after no result starts at the last", "-P-", -1, M::Previous, true, 2},
        StepCase{"show goes to the first without picon", "P-P-", 3, M::Show, true, 1},
        StepCase{"show leaves a current channel that has a picon", "P-P-", 0, M::Show, true, 1},
        StepCase{"empty table, show", "", 0, M::Show, true, -1}),
    RuleName<StepCase>);

// Search over "Первый", "Россия 1", "первый HD", "НТВ".
struct SearchCase {
    const char* rule;
    // Holds four letters in each row, one for each name the test below puts in the table.
    std::string picons;
    int32_t cur;
    std::string search;
    StepMode mode;
    bool onlyWithoutPicon;
    int32_t expected;
};

class SearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchTest, FindsMatchingName) {
    const SearchCase& c = GetParam();
    // The blanks and the tab around names are deliberate: matching has to work on names as an
    // export may hold them.
    ParseTables t = Tables(c.picons, {"  Первый ", "Россия 1", "первый HD\t", "НТВ"});
    t.CurChanel = c.cur;
    // The search text goes into the table in the form MakeSearchText gives it, so "  россия 1 " is
    // stored as "россия 1".
    t.SearchText = MakeSearchText(c.search);
    EXPECT_EQ(StepChanel(t, c.mode, c.onlyWithoutPicon), c.expected) << c.rule;
}

// A name matches when it contains the text, so "первый" finds channels 0 and 2 and "hd" finds 2.
// The search leaves the current channel for last: from 0 it goes on to 2, while "нтв" from 3 comes
// round to 3 again. With the box ticked in "--P-", match 2 is skipped for its picon and the search
// returns to 0; in "P-P-" both matches have one, so the result is -1.
INSTANTIATE_TEST_SUITE_P(
    Names, SearchTest,
    ::testing::Values(
        SearchCase{"forward finds the next match", "----", 0, "первый", M::SearchForward, false, 2},
        SearchCase{"forward wraps to the first match", "----", 2, "первый", M::SearchForward, false,
                   0},
        SearchCase{"backward wraps to the last match", "----", 0, "первый", M::SearchBackward,
                   false, 2},
        SearchCase{"Cyrillic upper case in the text", "----", 3, "ПЕРВЫЙ", M::SearchForward, false,
                   0},
        SearchCase{"Cyrillic upper case in the name", "----", 0, "нтв", M::SearchForward, false, 3},
        SearchCase{"Latin case", "----", 0, "hd", M::SearchForward, false, 2},
        SearchCase{"blanks around the text", "----", 0, "  россия 1 ", M::SearchForward, false, 1},
        SearchCase{"blanks around the name do not hide its end", "----", 1, "первый",
                   M::SearchForward, false, 2},
        SearchCase{"only the current one matches", "----", 3, "нтв", M::SearchForward, false, 3},
        SearchCase{"nothing matches", "----", 0, "СТС", M::SearchForward, false, -1},
        SearchCase{"a ticked box skips matches with a picon", "P-P-", 3, "первый", M::SearchForward,
                   true, -1},
        SearchCase{"a ticked box skips one match with a picon", "--P-", 0, "первый",
                   M::SearchForward, true, 0},
        SearchCase{"the box does not limit the search when not ticked", "P-P-", 3, "первый",
                   M::SearchForward, false, 0}),
    RuleName<SearchCase>);

TEST(LowerCaseTest, LatinAndCyrillicLetters) {
    EXPECT_EQ(LowerCase("ABC xyz 123"), "abc xyz 123");
    // The whole alphabet is needed because the UTF-8 lead byte changes partway: П to п keeps D0,
    // but Р (D0 A0) becomes р (D1 80).
    EXPECT_EQ(LowerCase("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"), "абвгдежзийклмнопрстуфхцчшщъыьэюя");
    // Ё lies outside the block from А to Я in Unicode, so a rule for that range alone would miss
    // it.
    EXPECT_EQ(LowerCase("ЁЖИК ёжик"), "ёжик ёжик");
    EXPECT_EQ(LowerCase("ЄІЇЎҐ"), "єіїўґ");
    EXPECT_EQ(LowerCase("абв ÄÖ €"), "абв ÄÖ €");  // no other letters change
}

TEST(LowerCaseTest, BrokenUtf8PassesThrough) {
    // D0 begins a two-byte letter whose second byte is absent here. The lone byte has to come out
    // unchanged, without a read past the end of the text.
    const std::string broken = "A\xD0";
    EXPECT_EQ(LowerCase(broken), "a\xD0");
    EXPECT_EQ(LowerCase("\xFF\x41"), "\xFF\x41");  // a stray lead byte keeps its follower
}

// Lists and users write ё or е for one name; the search takes them for one letter and keeps
// every other letter apart.
TEST(NameMatchesTest, YoAndYeAreOneLetter) {
    struct Case {
        std::string name, search;
        bool matches;
    };
    // The rows that must not match guard against folding too much: й is not и, э is not е, and ё
    // is not spelled out as "йо".
    const std::vector<Case> cases = {
        {"Бобёр", "бобер", true}, {"Бобер", "БОБЁР", true}, {"ЁЛКА ТВ", "елка", true},
        {"Ёжик", "ёж", true},     {"Бобр", "бобер", false}, {"Мой", "мои", false},
        {"Ёлка", "йолка", false}, {"Эфир", "ефир", false},
    };
    for (const Case& c : cases) {
        TChanel channel;
        channel.Name = c.name;
        EXPECT_EQ(NameMatches(channel, MakeSearchText(c.search)), c.matches)
            << c.name << " " << c.search;
    }
}

TEST(SearchTextTest, TrimmedAndLowerCased) {
    EXPECT_EQ(MakeSearchText(" \t Первый КАНАЛ \r\n"), "первый канал");
    EXPECT_EQ(MakeSearchText("   "), "");
}

TEST(GivePiconByHandTest, CountRisesOnlyForAChannelWithoutPicon) {
    ParseTables t = Tables("-P-");
    // Tables leaves this count alone, so it is set by hand to agree with the one 'P'.
    t.PiconFoundCount = 1;
    t.CurChanel = 0;
    ASSERT_TRUE(GivePiconByHand(t, "/x/a.png"));
    EXPECT_TRUE(t.ChanelList[0].HasPicon);
    EXPECT_EQ(t.ChanelList[0].PiconFile, "/x/a.png");
    EXPECT_EQ(t.PiconFoundCount, 2);
    // By now channel 0 has a picon, so the second file replaces the first and the count stays at
    // 2.
    ASSERT_TRUE(GivePiconByHand(t, "/x/b.png"));  // the same channel again
    EXPECT_EQ(t.ChanelList[0].PiconFile, "/x/b.png");
    EXPECT_EQ(t.PiconFoundCount, 2);
    t.CurChanel = 1;
    ASSERT_TRUE(GivePiconByHand(t, "/x/c.png"));  // had a picon from the passes
    EXPECT_EQ(t.PiconFoundCount, 2);
}

// The count and the flags disagree on purpose: no channel has a picon, yet the count is already 2
// of 2. Adding one more would make 3 of 2, so the count has to stop at the number of channels.
TEST(GivePiconByHandTest, CountStaysWithinTheChannelCount) {
    ParseTables t = Tables("--");
    t.PiconFoundCount = 2;  // a count that already reached the channel count
    t.CurChanel = 1;
    ASSERT_TRUE(GivePiconByHand(t, "/x/a.png"));
    EXPECT_EQ(t.PiconFoundCount, 2);
}

// Both a current channel of -1 and a table without channels must be refused before the list is
// indexed.
TEST(GivePiconByHandTest, NoChannelShownChangesNothing) {
    ParseTables t = Tables("--");
    t.CurChanel = -1;
    EXPECT_FALSE(GivePiconByHand(t, "/x/a.png"));
    ParseTables empty;
    EXPECT_FALSE(GivePiconByHand(empty, "/x/a.png"));
    EXPECT_FALSE(t.ChanelList[0].HasPicon);
    EXPECT_FALSE(t.ChanelList[1].HasPicon);
    EXPECT_EQ(t.PiconFoundCount, 0);
}

// The picon page's texts come ready from here; the window only puts them in its panels.
TEST(BrowserPanelTexts, EveryPanelOfAChannelWithAndWithoutItsTransponder) {
    ParseTables t;
    Ttp vertical;
    vertical.SatKey = 1;
    vertical.TpKey = 10;
    vertical.SatName = "Astra 19.2E";
    vertical.Longitude = 192;
    vertical.Frequency = 12073;
    vertical.Polarization = 'V';
    vertical.Tsid = 1007;
    vertical.Onid = 1;
    // A copy, so satellite, Tsid and Onid stay the same; the different TpKey is what lets a
    // channel refer to this transponder.
    Ttp unlettered = vertical;
    unlettered.TpKey = 11;
    unlettered.Frequency = 11766;
    unlettered.Polarization = 0;
    t.TpList = {vertical, unlettered};
    auto channel = [](int32_t tpKey, int32_t sid, std::string name, std::string picon) {
        TChanel c;
        c.SatKey = 1;
        c.TpKey = tpKey;
        c.Sid = sid;
        c.Provider = "ProvA";
        c.Name = std::move(name);
        // Has to come before the next line, which moves `picon` away and leaves its content
        // unspecified.
        c.HasPicon = !picon.empty();
        c.PiconFile = std::move(picon);
        return c;
    };
    // The first two channels refer to transponders 10 and 11; key 99 is in no entry of TpList,
    // which makes the third a channel without its transponder.
    t.ChanelList = {channel(10, 0x1B1C, "Первый", "/p/first.png"), channel(11, 200, " Спорт ", ""),
                    channel(99, 300, "НТВ", "")};
    t.ChanelCount = 3;
    t.PiconFoundCount = 1;

    const BrowserPanels first = BrowserPanelTexts(t, 0);
    // Channels without a picon are the difference 3 - 1 = 2, and the channel number shown is the
    // index plus one.
    EXPECT_EQ(first.status, "Найдено пиконов: 1 из 3, каналов без пикона 2. Номер канала 1");
    EXPECT_EQ(first.satellite, "Astra 19.2E");
    EXPECT_EQ(first.provider, "ProvA");
    EXPECT_EQ(first.channel, "Первый");
    EXPECT_EQ(first.frequency, "12073 V");
    // The panel shows the service id in decimal, 0x1B1C = 6940, while the picon name below holds
    // it in hexadecimal.
    EXPECT_EQ(first.sid, "6940");
    EXPECT_EQ(first.tsid, "1007");
    EXPECT_EQ(first.onid, "1");
    // Longitude 192 is C0 and frequency 12073 is 2F29; the 1 after them goes with polarization V.
    EXPECT_EQ(first.piconName, "0_0_0_C0_2F29_1_1B1C.jpg");
    // Ties the panel to PiconToolTip for the same channel without fixing the wording of the tip.
    EXPECT_EQ(first.toolTip, PiconToolTip(t.ChanelList[0]));

    // A transponder without a polarization letter keeps the blank after the frequency; the
    // name is shown as the export holds it, untrimmed.
    const BrowserPanels second = BrowserPanelTexts(t, 1);
    EXPECT_EQ(second.frequency, "11766 ");
    EXPECT_EQ(second.channel, " Спорт ");
    // With no polarization set, the field after the frequency is 0; 11766 is 2DF6 and service id
    // 200 is C8.
    EXPECT_EQ(second.piconName, "0_0_0_C0_2DF6_0_C8.jpg");

    // Without its transponder a channel has its own fields and blanks for the rest.
    const BrowserPanels third = BrowserPanelTexts(t, 2);
    EXPECT_EQ(third.status, "Найдено пиконов: 1 из 3, каналов без пикона 2. Номер канала 3");
    EXPECT_EQ(third.channel, "НТВ");
    EXPECT_EQ(third.provider, "ProvA");
    EXPECT_EQ(third.sid, "300");
    for (const std::string* blank :
         {&third.satellite, &third.frequency, &third.tsid, &third.onid, &third.piconName})
        EXPECT_EQ(*blank, "");
}

}  // namespace
}  // namespace picon
