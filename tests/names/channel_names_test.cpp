#include "names/channel_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace picon {
namespace {

std::set<std::string> Readings(const NameKeys& keys, const std::string& name) {
    const std::vector<std::string> all = AllReadings(keys.AsciiKey(name));
    return {all.begin(), all.end()};
}

// Names as receivers export them, with the file names the public packs give them: every
// file name listed is one common reading of the name, and the first reading is the one
// the packs use most.
TEST(NameKeys, AsciiStyleReadsEveryCommonSpelling) {
    const NameKeys keys;
    struct Case {
        std::string name;
        std::string first;
        std::vector<std::string> alsoRead;
    };
    const std::vector<Case> cases = {
        {"Das Erste HD", "daserstehd", {}},
        {"Sky Sport 1", "skysport1", {}},
        {"  N-TV ", "ntv", {}},
        {"BBC One", "bbcone", {}},
        {"bbc ONE", "bbcone", {}},
        // Latin with diacritics and ligatures, and the folding of ß.
        {"Télé Lumière", "telelumiere", {}},
        {"ČT24", "ct24", {}},
        {"Ærø TV", "aerotv", {}},
        {"Straße", "strasse", {}},
        {"TV Polska Łódź", "tvpolskalodz", {}},
        // &, + and * are words.
        {"A&E", "aande", {}},
        {"Canal+ Sport", "canalplussport", {}},
        {"Kino*", "kinostar", {}},
        // Cyrillic: й, ё, х, ц, ы, щ, ъ and ь in the ways the packs write them.
        {"Первый канал", "pervyjkanal", {"pervyykanal", "pervyikanal", "perviykanal"}},
        {"Россия 24", "rossiya24", {"rossija24", "rossiia24"}},
        {"НТВ", "ntv", {}},
        {"Пятница!", "pyatnica", {"pyatnitsa", "pjatnica", "pyatnitza"}},
        {"Ёлка ТВ", "elkatv", {"yolkatv", "jolkatv"}},
        {"Хит FM", "hitfm", {"khitfm", "xitfm"}},
        {"Щит", "schit", {"shchit"}},
        {"Карусель", "karusel", {}},
        {"Объектив", "obektiv", {}},
        {"Живи", "zhivi", {"jivi"}},
        {"Эхо", "eho", {"ekho"}},
        {"Чё", "che", {"chyo", "chjo"}},
        // The loose readings some packs write: ю as u, я as a, й as nothing, е as ie, з as s.
        {"Мультиландия", "multilandiya", {"multilandia"}},
        {"Ключ", "klyuch", {"kluch"}},
        {"ЗВЕЗДА Плюс", "zvezdaplyus", {"zvezdaplus"}},
        {"Детский", "detskij", {"detski"}},
        {"Премьер", "premer", {"premier"}},
        {"Иллюзион", "illyuzion", {"illusion"}},
        // Ukrainian letters ICU reads well, and those the packs write their own way.
        {"Їжак і Ґава", "yizhakigava", {"jizhakigava", "ijakigava"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> all = AllReadings(keys.AsciiKey(c.name));
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.front(), c.first);
        const std::set<std::string> readings(all.begin(), all.end());
        for (const std::string& other : c.alsoRead) EXPECT_TRUE(readings.count(other)) << other;
    }
}

TEST(NameKeys, Utf8StyleLeavesOutWhatFileNamesCannotHold) {
    const NameKeys keys;
    struct Case {
        std::string name;
        std::string key;
    };
    const std::vector<Case> cases = {
        {"Первый канал", "первый канал"},
        {"  Россия 1 HD\t", "россия 1 hd"},
        {"Канал: \"Ю\" <18+>", "канал ю 18+"},
        {"a\\b/c|d?e*f", "abcdef"},
        {"ТНТ\x01\x7F", "тнт"},
        {"Das Erste", "das erste"},
        {"ÉTÉ", "été"},
        {"Straße", "strasse"},
        {"/:*", ""},
        // A control character between a letter and its accent goes, and they join.
        {"Te\x17\xCC\x81l\x01"
         "e\xCC\x81",
         "télé"},
    };
    for (const Case& c : cases) EXPECT_EQ(keys.Utf8Key(c.name), c.key) << c.name;
}

TEST(NameKeys, DecomposedAndComposedFileNamesGiveOneKey) {
    const NameKeys keys;
    // "é" as one character and as "e" with a combining acute; "ё" likewise.
    EXPECT_EQ(keys.FileKey("t\xC3\xA9l\xC3\xA9"), keys.FileKey("te\xCC\x81le\xCC\x81"));
    EXPECT_EQ(keys.FileKey("\xD1\x91лка"), keys.FileKey("\xD0\xB5\xCC\x88лка"));
    EXPECT_EQ(keys.FileKey("ЁЛКА"), keys.Utf8Key("ёлка"));
    EXPECT_EQ(keys.FileKey("te\xCC\x81le\xCC\x81"), keys.Utf8Key("Télé"));
    EXPECT_EQ(keys.FileKey("DasErsteHD"), "daserstehd");
    // The ASCII reading of a decomposed name is that of the composed one.
    EXPECT_EQ(Readings(keys, "Te\xCC\x81le\xCC\x81"), Readings(keys, "Télé"));
}

TEST(WithoutQualityWord, OnlyATrailingQualityWordGoes) {
    struct Case {
        std::string name;
        std::string without;
    };
    const std::vector<Case> cases = {
        {"Das Erste HD", "Das Erste"},
        {"Первый канал hd ", "Первый канал"},
        {"Sky Sport UHD", "Sky Sport"},
        {"Match! FHD", "Match!"},
        {"Eurosport 4K", "Eurosport"},
        {"НТВ SD", "НТВ"},
        {"HD", ""},
        {"Das Erste", ""},
        {"HD Kino", ""},
        {"DasErsteHD", ""},
        {"Sky Sport 4", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WithoutQualityWord(c.name), c.without) << c.name;
}

TEST(WithoutTimeShift, OnlyATrailingMarkInParenthesesGoes) {
    struct Case {
        std::string name;
        std::string without;
    };
    const std::vector<Case> cases = {
        {"Первый канал (+0)", "Первый канал"},
        {"Россия 1 (+2)", "Россия 1"},
        {"МАТЧ! (+4)", "МАТЧ!"},
        {"НТВ (-1)", "НТВ"},
        {"Карусель(+3) ", "Карусель"},
        {"Дом кино HD (+2)", "Дом кино HD"},
        {"Пятница (+10)", "Пятница"},
        // A bare sign is part of the name; so is a mark that is not at the end.
        {"Tiny Pop+1", ""},
        {"Film4 +1", ""},
        {"ТНТ (+2) HD", ""},
        {"Канал (+)", ""},
        {"Канал (+123)", ""},
        {"Канал (2)", ""},
        {"Канал +2)", ""},
        {"(+2)", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WithoutTimeShift(c.name), c.without) << c.name;
}

TEST(NameIndex, FindsAnyReadingAndTheFirstOfEqualKeys) {
    const NameKeys keys;
    const NameIndex index({"pervyykanal", "khitfm", "rossiya", "rossiya24", "daserste", "x",
                           "hitfm", "", "первый канал", "pervyykanal"});
    EXPECT_EQ(index.Find(keys.AsciiKey("Первый канал")), 0);
    // The first common reading wins over a later one.
    EXPECT_EQ(index.Find(keys.AsciiKey("Хит FM")), 6);
    EXPECT_EQ(index.Find(keys.AsciiKey("Россия 24")), 3);
    EXPECT_EQ(index.Find(keys.AsciiKey("Россия")), 2);
    EXPECT_EQ(index.Find(keys.AsciiKey("Россия 2")), -1);
    EXPECT_EQ(index.Find(keys.AsciiKey("Das Erste HD")), -1);
    EXPECT_EQ(index.Find(keys.AsciiKey(WithoutQualityWord("Das Erste HD"))), 4);
    EXPECT_EQ(index.Find(keys.Utf8Key("Первый Канал")), 8);
    // A name that leaves no key matches nothing, not even a file without one.
    EXPECT_EQ(index.Find(keys.AsciiKey("!!!")), -1);
    EXPECT_EQ(index.Find(""), -1);
}

TEST(CyrillicReadings, EachLetterOnceAndReadingsInAscii) {
    std::set<char32_t> seen;
    for (const CyrillicReading& r : CyrillicReadings()) {
        EXPECT_TRUE(seen.insert(r.letter).second) << static_cast<uint32_t>(r.letter);
        ASSERT_FALSE(r.readings.empty());
        for (std::string_view reading : r.readings) {
            for (char c : reading) EXPECT_TRUE(c >= 'a' && c <= 'z') << reading;
        }
    }
}

}  // namespace
}  // namespace picon
