#include "matching/name_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matching/duplicate_notes.h"
#include "matching/matching.h"
#include "matching_fixtures.h"
#include "picons/picon_scan.h"
#include "tests/support/paths.h"

namespace picon {
namespace {

using namespace fixtures;

// Records as the scan makes them: the path with the system's separator, and the name the
// pass keys, without its folder and extension.
const std::string kSnp = std::string("/w/SNP_Picon") + test::kSeparator;

TNamePicon NamePicon(const std::string& file) {
    TNamePicon p;
    p.FileName = kSnp + file;
    p.Stem = NamePiconStem(file);
    return p;
}

// The one channel named `channel` after the pass, beside the picons `files` of SNP_Picon/.
TChanel PassOne(const std::string& channel, const std::vector<std::string>& files) {
    ParseTables t;
    t.TpList = AstraTps();
    t.ChanelList = {Channel(kSat, kTpV, 1, channel)};
    for (const std::string& file : files) t.NamePiconList.push_back(NamePicon(file));
    NamePass(t);
    return t.ChanelList[0];
}

struct Want {
    std::string file;  // in SNP_Picon/, empty: no picon
    PiconHow how;
    std::string note;
};

// The entries of want follow the order of channels. Files need no expectation of their own,
// because the test derives their Used flags.
struct NameCase {
    std::string name;
    std::vector<std::string> channels;
    std::vector<std::string> files;
    std::vector<Want> want;
};

constexpr PiconHow kAscii{PiconRule::Name, false, NameStyle::Ascii};
constexpr PiconHow kUtf8{PiconRule::Name, false, NameStyle::Utf8};
constexpr PiconHow kAsciiShorter{PiconRule::Name, false, NameStyle::Ascii, true};
constexpr PiconHow kUtf8Shorter{PiconRule::Name, false, NameStyle::Utf8, true};
constexpr PiconHow kAsciiUnshifted{PiconRule::Name, false, NameStyle::Ascii, false, true};
constexpr PiconHow kAsciiUnshiftedShorter{PiconRule::Name, false, NameStyle::Ascii, true, true};
constexpr PiconHow kNone{};

PiconHow Shared(PiconHow how) {
    how.Shared = true;
    return how;
}

std::vector<NameCase> Cases() {
    return {
        {"BothStylesLatinAndCyrillic",
         {"Das Erste HD", "Sky Sport 1", "Первый канал", "Россия 24", "Télé Lumière", "A&E",
          "Canal+", "TV*"},
         {"daserstehd.png", "skysport1.jpg", "первый канал.png", "rossija24.jpeg",
          "telelumiere.png", "aande.png", "canalplus.png", "tvstar.png"},
         {{"daserstehd.png", kAscii, ""},
          {"skysport1.jpg", kAscii, ""},
          {"первый канал.png", kUtf8, ""},
          {"rossija24.jpeg", kAscii, ""},
          {"telelumiere.png", kAscii, ""},
          {"aande.png", kAscii, ""},
          {"canalplus.png", kAscii, ""},
          {"tvstar.png", kAscii, ""}}},
        {"CyrillicReadingsOfThePacks",
         {"Пятница", "Хит FM", "Щит", "Ёлка", "Объектив", "Карусель", "Мир"},
         {"pjatnitsa.png", "khitfm.png", "shchit.png", "yolka.png", "obektiv.png", "karusel.png",
          "mip.png"},
         {{"pjatnitsa.png", kAscii, ""},
          {"khitfm.png", kAscii, ""},
          {"shchit.png", kAscii, ""},
          {"yolka.png", kAscii, ""},
          {"obektiv.png", kAscii, ""},
          {"karusel.png", kAscii, ""},
          {"", kNone, ""}}},
        {"CaseBlanksAndPunctuationDoNotMatter",
         {"BBC ONE", "bbc one", " N-TV ", "Канал: \"Ю\""},
         {"BBCOne.PNG", "ntv.png", "канал ю.png"},
         {{"BBCOne.PNG", kAscii, ""},
          {"BBCOne.PNG", Shared(kAscii), "Для канала \"bbc one\" каналы ДУБЛИ по имени: BBC ONE|"},
          {"ntv.png", kAscii, ""},
          {"канал ю.png", kUtf8, ""}}},
        {"QualityWordDroppedOnlyWhenTheFullNameHasNoPicon",
         {"ProSieben HD", "Das Erste HD", "Das Erste", "Первый канал 4K", "Eurosport"},
         {"prosieben.png", "daserste.png", "daserstehd.png", "первый канал.jpg"},
         {{"prosieben.png", kAsciiShorter, ""},
          {"daserstehd.png", kAscii, ""},
          {"daserste.png", kAscii, ""},
          {"первый канал.jpg", kUtf8Shorter, ""},
          {"", kNone, ""}}},
        {"SameNameSharesAndLaterOnesListTheEarlier",
         {"Спорт", "Спорт", "Спорт HD", "Другой"},
         {"sport.png"},
         {{"sport.png", kAscii, ""},
          {"sport.png", Shared(kAscii), "Для канала \"Спорт\" каналы ДУБЛИ по имени: Спорт|"},
          {"sport.png", Shared(kAsciiShorter),
           "Для канала \"Спорт HD\" каналы ДУБЛИ по имени: Спорт|Спорт|"},
          {"", kNone, ""}}},
        // "é" written as e and a combining accent in the file, as one character in the name.
        {"DecomposedAndComposedNamesMatch",
         {"Télé", "ЁЛКА"},
         {"te\xCC\x81le\xCC\x81.png", "\xD0\xB5\xCC\x88лка.png"},
         {{"te\xCC\x81le\xCC\x81.png", kUtf8, ""}, {"\xD0\xB5\xCC\x88лка.png", kUtf8, ""}}},
        {"LooseReadingsOfRussianLetters",
         {"Мультиландия", "Ключ", "ЗВЕЗДА Плюс", "Детский", "Премьер", "Иллюзион"},
         {"multilandia.png", "kluch.png", "zvezdaplus.png", "detski.png", "premier.png",
          "illusion.png"},
         {{"multilandia.png", kAscii, ""},
          {"kluch.png", kAscii, ""},
          {"zvezdaplus.png", kAscii, ""},
          {"detski.png", kAscii, ""},
          {"premier.png", kAscii, ""},
          {"illusion.png", kAscii, ""}}},
        // A loose reading serves only where no closer one names a file.
        {"CloserReadingFirst",
         {"Детский", "Семья"},
         {"detski.png", "detskiy.png", "semja.png", "sema.png"},
         {{"detskiy.png", kAscii, ""}, {"semja.png", kAscii, ""}}},
        {"TimeShiftMarkDroppedOnlyWhenTheFullNameHasNoPicon",
         {"Первый канал (+0)", "Россия 1 (+2)", "МАТЧ! (-1)", "НТВ (+4)", "Дом кино HD (+2)",
          "Карусель (+3)"},
         {"perviykanal.png", "rossiya1.png", "match.png", "ntv.png", "ntv4.png", "domkino.png",
          "karusel3.png"},
         {{"perviykanal.png", kAsciiUnshifted, ""},
          {"rossiya1.png", kAsciiUnshifted, ""},
          {"match.png", kAsciiUnshifted, ""},
          {"ntv.png", kAsciiUnshifted, ""},
          {"domkino.png", kAsciiUnshiftedShorter, ""},
          {"", kNone, ""}}},
        // Words a picon name adds or leaves out, and a bare "+1", are not readings: these
        // channels have picons of their own, or none, never the picon beside them.
        {"AddedOrMissingWordsNeverMatch",
         {"Tiny Pop+1", "ЖАРА", "Телеканал Звезда", "Дикая охота", "Известия", "Радио Шансон",
          "НСТВ", "Карусель 1"},
         {"tinypop.png", "zharatv.png", "zvezda.png", "dikayaokhotahd.png", "izvestiatv.png",
          "shanson.png", "nst.png", "karusel.png"},
         {{"", kNone, ""},
          {"", kNone, ""},
          {"", kNone, ""},
          {"", kNone, ""},
          {"", kNone, ""},
          {"", kNone, ""},
          {"", kNone, ""},
          {"", kNone, ""}}},
        {"OfTwoFilesWithOneKeyTheFirstListed",
         {"Arte"},
         {"arte.jpg", "ARTE.png"},
         {{"arte.jpg", kAscii, ""}}},
    };
}

class NamePassCase : public testing::TestWithParam<NameCase> {};

TEST_P(NamePassCase, GivesThePiconsOfTheName) {
    const NameCase& c = GetParam();
    ParseTables t;
    t.TpList = AstraTps();
    for (const std::string& name : c.channels) t.ChanelList.push_back(Channel(kSat, kTpV, 1, name));
    for (const std::string& file : c.files) t.NamePiconList.push_back(NamePicon(file));
    NamePass(t);
    ASSERT_EQ(t.ChanelList.size(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) {
        SCOPED_TRACE(t.ChanelList[i].Name);
        const TChanel& got = t.ChanelList[i];
        const Want& want = c.want[i];
        EXPECT_EQ(got.PiconFile, want.file.empty() ? "" : kSnp + want.file);
        EXPECT_EQ(got.HasPicon, !want.file.empty());
        EXPECT_EQ(got.How.Rule, want.how.Rule);
        EXPECT_EQ(got.How.Shared, want.how.Shared);
        EXPECT_EQ(got.How.WithoutQuality, want.how.WithoutQuality);
        EXPECT_EQ(got.How.WithoutTimeShift, want.how.WithoutTimeShift);
        if (want.how.Rule == PiconRule::Name) {
            EXPECT_EQ(got.How.Style, want.how.Style);
        }
        EXPECT_EQ(got.IsDuplicate, want.how.Shared);
        EXPECT_EQ(DuplicateNoteText(got.DuplicateNote), want.note);
    }
    // Every picon a channel took is used, no other.
    for (const TNamePicon& p : t.NamePiconList) {
        bool taken = false;
        for (const TChanel& ch : t.ChanelList) taken = taken || ch.PiconFile == p.FileName;
        EXPECT_EQ(p.Used, taken) << p.FileName;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, NamePassCase, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<NameCase>& info) {
                             return info.param.name;
                         });

TEST(NamePass, NeverReplacesAKeyMatch) {
    ParseTables t;
    t.TpList = AstraTps();
    t.ChanelList = {Channel(kSat, kTpV, 100, "Arte"), Channel(kSat, kTpV, 200, "Arte")};
    // Only Sid 100 has a key picon. The channel with Sid 200 bears the same name but passes all
    // six key passes unserved.
    t.E2PiconList = {AstraE2("/w/E2_Picon/a.png", 100)};
    t.NamePiconList = {NamePicon("arte.png")};
    for (uint8_t pass : {1, 2, 3, 4, 5, 6}) MatchPass(t, pass);
    // Has to follow the key passes, since the test is about channels they have already served.
    NamePass(t);
    EXPECT_EQ(t.ChanelList[0].PiconFile, "/w/E2_Picon/a.png");
    EXPECT_EQ(t.ChanelList[0].How.Rule, PiconRule::Pass1);
    // The second channel is the first to take the name picon, so it shares nothing.
    EXPECT_EQ(t.ChanelList[1].PiconFile, kSnp + "arte.png");
    EXPECT_FALSE(t.ChanelList[1].How.Shared);
    EXPECT_FALSE(t.ChanelList[1].IsDuplicate);
}

TEST(NamePass, AChannelWithoutTransponderIsFoundByName) {
    ParseTables t;
    t.TpList = AstraTps();
    // TpKey 999 is in no AstraTps() row, so a key pass could not serve this channel.
    t.ChanelList = {Channel(kSat, 999, 1, "Arte")};
    t.NamePiconList = {NamePicon("arte.png")};
    NamePass(t);
    EXPECT_EQ(t.ChanelList[0].PiconFile, kSnp + "arte.png");
}

struct SuggestionCase {
    std::string channel;
    std::vector<std::string> files;
    std::vector<std::string> suggested;  // best first
};

// Words a picon name adds or leaves out, numbers as words, regions and names spelt alike make
// suggestions, best first: a picon one form of the name names ranks above one only spelt alike,
// and of those the one that shares more of the name.
TEST(NamePass, SuggestsCloseNamesBestFirst) {
    const std::vector<SuggestionCase> cases = {
        {"ЖАРА", {"zharatv.png", "zhar.png", "other.png"}, {"zharatv.png", "zhar.png"}},
        {"Известия", {"izvestiatv.png"}, {"izvestiatv.png"}},
        {"Дикая охота", {"dikayaokhotahd.png"}, {"dikayaokhotahd.png"}},
        {"Телеканал Звезда",
         {"radiozvezda.png", "zvezda.png", "zvezda1.png"},
         {"zvezda.png", "radiozvezda.png", "zvezda1.png"}},
        {"Радио Шансон", {"shanson.png", "shansontv.png"}, {"shanson.png", "shansontv.png"}},
        {"Восьмой канал", {"8kanal.png"}, {"8kanal.png"}},
        {"Channel One", {"channel1.png"}, {"channel1.png"}},
        {"Россия 24 Сибирь",
         {"rossiya24.png", "rossiya24hd.png"},
         {"rossiya24.png", "rossiya24hd.png"}},
        {"Карусель International", {"karuselint.png"}, {"karuselint.png"}},
        {"Жара (+2)", {"zharatv.png"}, {"zharatv.png"}},
        {"жара", {"жара тв.png"}, {"жара тв.png"}},
        // Spelt alike: a letter more or less, or other letters for one sound.
        {"Приморье 24", {"primorskiy.png", "primorye24.png"}, {"primorye24.png"}},
        {"НСТВ", {"nst.png"}, {"nst.png"}},
        {"Бокс ТВ", {"boxtv.png"}, {"boxtv.png"}},
        // No more than three; of equal scores the first in the folder.
        {"Спорт",
         {"sportradio.png", "sporttv.png", "sporthd.png", "sport1.png"},
         {"sporttv.png", "sporthd.png", "sportradio.png"}},
        // Nothing alike.
        {"Ловля", {"rybalka.png", "okhota.png"}, {}},
        {"Tiny Pop+1", {"tinypop.png"}, {}},
    };
    for (const SuggestionCase& c : cases) {
        SCOPED_TRACE(c.channel);
        const TChanel got = PassOne(c.channel, c.files);
        EXPECT_FALSE(got.HasPicon);
        std::vector<std::string> suggested;
        double last = 1;
        for (const TNameSuggestion& s : got.Suggestions) {
            suggested.push_back(s.FileName.substr(kSnp.size()));
            EXPECT_GT(s.Score, 0);
            EXPECT_LE(s.Score, last);
            last = s.Score;
        }
        EXPECT_EQ(suggested, c.suggested);
    }
}

TEST(NamePass, SuggestsOnlyForChannelsLeftWithoutPicon) {
    ParseTables t;
    t.TpList = AstraTps();
    t.ChanelList = {Channel(kSat, kTpV, 1, "Жара"), Channel(kSat, kTpV, 2, "Жара ТВ"),
                    Channel(kSat, kTpV, 3, "Жара"), Channel(kSat, kTpV, 4, "Жара")};
    t.ChanelList[2].HasPicon = true;
    t.ChanelList[2].PiconFile = "/w/E2_Picon/a.png";
    t.ChanelList[2].How = {PiconRule::Pass1};
    t.ChanelList[3].How = {PiconRule::Removed};
    t.NamePiconList = {NamePicon("zharatv.png")};
    NamePass(t);
    ASSERT_EQ(t.ChanelList[0].Suggestions.size(), 1u);
    EXPECT_EQ(t.ChanelList[0].Suggestions[0].FileName, kSnp + "zharatv.png");
    EXPECT_TRUE(t.ChanelList[1].HasPicon);
    EXPECT_TRUE(t.ChanelList[1].Suggestions.empty());
    EXPECT_TRUE(t.ChanelList[2].Suggestions.empty());
    EXPECT_TRUE(t.ChanelList[3].Suggestions.empty());
    // Suggestions give nothing by themselves.
    EXPECT_FALSE(t.ChanelList[0].HasPicon);
    EXPECT_FALSE(t.NamePiconList[0].Used && t.ChanelList[1].PiconFile.empty());
}

// A name of letters with many readings beside a file that begins as thousands of them do:
// the pass finishes (it once took longer than a parse is ever waited for) and finds nothing.
TEST(NamePass, ManyReadingsOfOneLetterEndInNoPicon) {
    ParseTables t;
    t.TpList = AstraTps();
    std::string name;
    for (int i = 0; i < 60; ++i) name += "й";
    t.ChanelList = {Channel(kSat, kTpV, 1, name), Channel(kSat, kTpV, 2, "Arte")};
    t.NamePiconList = {NamePicon("yyyyyyyyyyz.png"), NamePicon("arte.png")};
    NamePass(t);
    EXPECT_FALSE(t.ChanelList[0].HasPicon);
    EXPECT_TRUE(t.ChanelList[0].Suggestions.empty());
    EXPECT_EQ(t.ChanelList[1].PiconFile, kSnp + "arte.png");
}

// The kinds of names real receiver lists hold where the whole name names no file, each with
// the rule that serves it and the cases where that rule must stay quiet: a leading multiplex
// number, a Ukrainian name's и, a name copied with Cyrillic letters standing for their Latin
// twins. A closer reading always wins.
TEST(NamePass, KindsOfRealListNames) {
    struct Case {
        std::string channel;
        std::vector<std::string> files;
        std::string picon;  // empty: none
        PiconHow how;
    };
    PiconHow numberless = kAscii;
    numberless.WithoutNumber = true;
    PiconHow numberlessUtf8 = kUtf8;
    numberlessUtf8.WithoutNumber = true;
    PiconHow numberlessShorter = kAsciiShorter;
    numberlessShorter.WithoutNumber = true;
    const std::vector<Case> cases = {
        // Lists that number the channels of a package 01-20.
        {"07 РОССИЯ-24", {"rossiya24.png"}, "rossiya24.png", numberless},
        {"04 НТВ", {"other.png", "нтв.png"}, "нтв.png", numberlessUtf8},
        {"16 Пятница", {"pyatnica.png"}, "pyatnica.png", numberless},
        {"02 Карусель HD", {"karusel.png"}, "karusel.png", numberlessShorter},
        // The whole name first; a number that is the name stays.
        {"8 Канал", {"8kanal.png", "kanal.png"}, "8kanal.png", kAscii},
        {"5 канал", {"kanal.png"}, "", kNone},
        {"12 ТВ", {"tv.png"}, "", kNone},
        {"360 Подмосковье", {"podmoskove.png"}, "", kNone},
        {"2x2", {"x2.png"}, "", kNone},
        // Ukrainian и as y, only in a name with Ukrainian letters.
        {"Ми-Україна", {"myukraina.png"}, "myukraina.png", kAscii},
        {"Ми-Україна", {"miukraina.png", "myukraina.png"}, "miukraina.png", kAscii},
        {"Мир", {"myr.png"}, "", kNone},
        // Cyrillic capitals standing for Latin ones beside a Latin word.
        {"ТНТ Music", {"thtmusic.png"}, "thtmusic.png", kAscii},
        {"ТНТ Music", {"thtmusic.png", "tntmusic.png"}, "tntmusic.png", kAscii},
        {"ТНТ", {"tht.png"}, "", kNone},
        {"тнт music", {"thtmusic.png"}, "", kNone},
        // кс as x names other channels too: only a suggestion.
        {"КИНОМИКС", {"kinomix.png"}, "", kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel + " " + c.files.front());
        const TChanel got = PassOne(c.channel, c.files);
        EXPECT_EQ(got.PiconFile, c.picon.empty() ? "" : kSnp + c.picon);
        EXPECT_EQ(got.How.Rule, c.how.Rule);
        EXPECT_EQ(got.How.Style, c.how.Style);
        EXPECT_EQ(got.How.WithoutNumber, c.how.WithoutNumber);
        EXPECT_EQ(got.How.WithoutQuality, c.how.WithoutQuality);
    }
}

// The offers of the kinds of names real lists hold, with the reason each shows: a file that
// only adds a word to the whole name ranks first, a leading multiplex number is no part of
// the name, a loanword's Latin letters are tried, and what is only a little alike is not
// offered.
TEST(NamePass, SuggestionsOfRealListKindsWithTheirReasons) {
    struct Case {
        std::string channel;
        std::vector<std::string> files;
        std::vector<std::pair<std::string, std::string>> offered;  // file, reason; best first
    };
    const std::vector<Case> cases = {
        {"СТС",
         {"sts2.png", "stsinternational.png"},
         {{"stsinternational.png", "файл добавляет слово International"},
          {"sts2.png", "похожее имя"}}},
        {"Звезда",
         {"zvezdaplus.png", "telekanalzvezda.png"},
         {{"telekanalzvezda.png", "файл добавляет слово Telekanal"}}},
        {"САПФИР", {"sapfirhdtv.png"}, {{"sapfirhdtv.png", "файл добавляет слова HD и TV"}}},
        {"01 ПЕРВЫЙ КАНАЛ",
         {"radio011.png", "perviykanalhd.png"},
         {{"perviykanalhd.png", "файл добавляет слово HD"}}},
        {"04 МУЗ", {"muztv.png"}, {{"muztv.png", "файл добавляет слово TV"}}},
        {"КИНОМИКС",
         {"kinomix.png", "kinomikshd.png"},
         {{"kinomikshd.png", "файл добавляет слово HD"}, {"kinomix.png", "другое написание"}}},
        {"Синема", {"cinema.png"}, {{"cinema.png", "другое написание"}}},
        {"КВН ТВ", {"kvn.png"}, {{"kvn.png", "без слова ТВ"}}},
        {"Россия 24 Сибирь", {"rossiya24.png"}, {{"rossiya24.png", "без слова Сибирь"}}},
        {"Наше Новое Кино", {"nashekino.png"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        const TChanel got = PassOne(c.channel, c.files);
        EXPECT_FALSE(got.HasPicon);
        std::vector<std::pair<std::string, std::string>> offered;
        for (const TNameSuggestion& s : got.Suggestions) {
            offered.emplace_back(s.FileName.substr(kSnp.size()), s.Reason);
            EXPECT_GT(s.Score, 0);
            EXPECT_LE(s.Score, 1);
        }
        EXPECT_EQ(offered, c.offered);
    }
}

}  // namespace
}  // namespace picon
