#include "names/channel_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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

// Keys sort byte by byte, each byte unsigned: the UTF-8 keys after the ASCII ones. A search
// that took the bytes beyond ASCII as small ones would miss the ASCII keys before them.
TEST(NameIndex, FindsAsciiKeysAmongManyUtf8Ones) {
    const NameKeys keys;
    const NameIndex index({"zvezda", "ярче", "ялта", "юмор", "южный", "эфир", "эра", "щит"});
    EXPECT_EQ(index.Find(keys.AsciiKey("Звезда")), 0);
    EXPECT_EQ(index.FindAll(keys.AsciiKey("Звезда"), 3), std::vector<int32_t>{0});
    ASSERT_EQ(index.Near("zvezdaplus", 32).size(), 1u);
    EXPECT_EQ(index.Near("zvezdaplus", 32)[0].second, 0);
}

// Letters with several readings whose readings meet again (й read as nothing, then ю as
// "yu", spells what й as "y" and ю as "u" spells) multiply the readings of a name: 60 «й»
// have 4^60. Beside files that begin as many of those readings do, the index must still
// finish after work of the order of the name's letters times the beginnings of keys.
TEST(NameIndex, WorkBoundedByLettersTimesKeyBeginnings) {
    const NameKeys keys;
    auto repeat = [](std::string_view part, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += part;
        return out;
    };
    struct Case {
        std::string name;
        std::vector<std::string> files;
        int32_t found;  // the picon of the first reading with a file, or -1
    };
    const std::vector<Case> cases = {
        {repeat("й", 60), {"yyyyyyyyyyz"}, -1},
        {repeat("й", 60), {"yyyyyyyyyyz", "yyyyyyyyyy"}, 1},
        {repeat("йю", 30), {repeat("yu", 12) + "z", "ujujuj"}, -1},
        {repeat("йя", 30), {repeat("ya", 12) + "z", repeat("a", 20) + "z"}, -1},
        {repeat("йе", 30), {repeat("ie", 12) + "z", repeat("e", 15)}, -1},
        {repeat("ёе", 30), {repeat("e", 30) + "z", repeat("ie", 10) + "z"}, -1},
        {repeat("щйю", 20), {repeat("shchyu", 6) + "z", repeat("schu", 8) + "z"}, -1},
        {repeat("йёюя", 15), {repeat("yoyuya", 5) + "z", repeat("eua", 8) + "z", "jojuja"}, -1},
        // The loose readings still find their file after the closer ones all failed.
        {repeat("йю", 30) + "x", {repeat("u", 30) + "x"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.front());
        const AsciiPieces pieces = keys.AsciiKey(c.name);
        size_t choices = 0;
        for (const auto& piece : pieces) choices += piece.size();
        size_t beginnings = 1;
        for (const std::string& file : c.files) beginnings += file.size();
        const size_t bound = choices * beginnings;
        const NameIndex index(c.files);
        size_t steps = 0;
        EXPECT_EQ(index.Find(pieces, &steps), c.found);
        EXPECT_LE(steps, bound);
        steps = 0;
        const std::vector<int32_t> all = index.FindAll(pieces, 3, &steps);
        EXPECT_EQ(all.empty() ? -1 : all.front(), c.found);
        EXPECT_LE(steps, bound);
    }
}

// The index's answers are those of trying every reading in order, on small random names and
// folders whose keys begin as many readings do.
TEST(NameIndex, SameAnswersAsTryingEveryReading) {
    std::mt19937 rng(29);
    auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    const std::vector<std::vector<std::string>> letters = {
        {"j", "y", "i", ""}, {"yu", "ju", "iu", "u"}, {"e", "ie"}, {"y"}, {"u"}, {"a", "ya"}};
    for (int round = 0; round < 400; ++round) {
        AsciiPieces pieces;
        const size_t length = 1 + pick(7);
        for (size_t i = 0; i < length; ++i) AppendPieces(pieces, {letters[pick(letters.size())]});
        const std::vector<std::string> readings = AllReadings(pieces, 1u << 20);
        std::vector<std::string> keys;
        std::vector<int32_t> picons;
        const size_t files = 1 + pick(8);
        for (size_t f = 0; f < files; ++f) {
            std::string key = readings[pick(readings.size())];
            if (pick(3) == 0 && !key.empty()) key.pop_back();
            if (pick(4) == 0) key += "y";
            keys.push_back(key);
            picons.push_back(static_cast<int32_t>(pick(files)));
        }
        // What trying every reading in order finds: the keys sort with their picons.
        std::vector<std::pair<std::string, int32_t>> sorted;
        for (size_t k = 0; k < keys.size(); ++k) {
            if (!keys[k].empty()) sorted.emplace_back(keys[k], picons[k]);
        }
        std::sort(sorted.begin(), sorted.end());
        int32_t first = -1;
        std::vector<int32_t> all;
        for (const std::string& reading : readings) {
            for (const auto& [key, picon] : sorted) {
                if (reading.empty() || key != reading) continue;
                if (first < 0) first = picon;
                if (all.size() < 3 && std::find(all.begin(), all.end(), picon) == all.end()) {
                    all.push_back(picon);
                }
            }
        }
        const NameIndex index(keys, picons);
        EXPECT_EQ(index.Find(pieces), first) << round;
        EXPECT_EQ(index.FindAll(pieces, 3), all) << round;
    }
}

TEST(NameIndex, NearFindsTheKeysThatBeginAlike) {
    const NameIndex index({"primorye24", "primorskiy", "prima", "nst", "nstv1", "zhara"});
    auto near = [&index](std::string_view reading, size_t most) {
        std::vector<int32_t> picons;
        for (const auto& [key, picon] : index.Near(reading, most)) picons.push_back(picon);
        return picons;
    };
    // "primor" is shared by two, fewer than a handful, so "prim" widens it to three.
    EXPECT_EQ(near("primore24", 32), (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(near("nstv", 32), (std::vector<int32_t>{3, 4}));
    // Widened no further than `most`; none when more than `most` share the longest beginning.
    EXPECT_EQ(near("primore24", 2), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(near("pri", 2), std::vector<int32_t>{});
    // One letter in common says nothing.
    EXPECT_EQ(near("zebra", 32), std::vector<int32_t>{});
}

TEST(Closeness, OneLessTheEditDistanceOverTheLongerLength) {
    struct Case {
        std::string a, b;
        double closeness;
    };
    const std::vector<Case> cases = {
        {"", "", 1.0},
        {"nst", "nst", 1.0},
        {"nstv", "nst", 0.75},
        {"primore24", "primorye24", 0.9},
        {"bokstv", "boxtv", 1 - 2.0 / 6},
        {"abc", "", 0.0},
        {"kino", "onik", 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Closeness(c.a, c.b), c.closeness) << c.a << " " << c.b;
        EXPECT_DOUBLE_EQ(Closeness(c.b, c.a), c.closeness) << c.b << " " << c.a;
    }
}

TEST(WithoutAddedWords, FillerAndRegionWordsAtEitherEnd) {
    struct Case {
        std::string key;
        std::vector<std::string> forms;
    };
    const std::vector<Case> cases = {
        {"zharatv", {"zhara"}},
        {"telekanalzvezda", {"zvezda"}},
        {"dikayaokhotahd", {"dikayaokhota"}},
        {"karuselint", {"karusel"}},
        {"rossiya1moskvahd", {"rossiya1moskva", "rossiya1"}},
        {"radiozvezda", {"zvezda"}},
        // Never the whole key.
        {"tv", {}},
        {"hdtv", {"hd"}},
        {"zvezda", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(WithoutAddedWords(c.key), c.forms) << c.key;
}

TEST(NameWords, WordsAndTheirKinds) {
    const NameKeys keys;
    EXPECT_EQ(NameWords("Телеканал Звезда (+2)"),
              (std::vector<std::string>{"Телеканал", "Звезда", "+", "2"}));
    EXPECT_EQ(NameWords("Крик-ТВ"), (std::vector<std::string>{"Крик", "ТВ"}));
    EXPECT_EQ(NameWords("A&E"), (std::vector<std::string>{"A", "&", "E"}));
    struct Case {
        std::string word;
        NameWordKind kind;
        std::string digits;
    };
    const std::vector<Case> cases = {
        {"ТВ", NameWordKind::Filler, ""},
        {"TV", NameWordKind::Filler, ""},
        {"Телеканал", NameWordKind::Filler, ""},
        {"Радио", NameWordKind::Filler, ""},
        {"HD", NameWordKind::Filler, ""},
        {"Восьмой", NameWordKind::Number, "8"},
        {"Первый", NameWordKind::Number, "1"},
        {"One", NameWordKind::Number, "1"},
        {"Пять", NameWordKind::Number, "5"},
        {"Москва", NameWordKind::Region, ""},
        {"International", NameWordKind::Region, ""},
        {"Звезда", NameWordKind::Plain, ""},
        {"Пятница", NameWordKind::Plain, ""},
    };
    for (const Case& c : cases) {
        const NameWordClass got = ClassifyNameWord(AllReadings(keys.AsciiKey(c.word), 1).front());
        EXPECT_EQ(got.kind, c.kind) << c.word;
        EXPECT_EQ(got.digits, c.digits) << c.word;
    }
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
