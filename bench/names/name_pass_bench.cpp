// The name pass with its suggestions: 10,000 channels without a key picon against a folder of
// 100,000 picons named by channel name; the channels it leaves without a picon (about 6,000)
// are each offered the picons whose names are close to theirs. Names mix Latin and Cyrillic words
// (with the letters that have several readings), a fifth end in a quality word; the folder holds a
// picon for about half the channels, in either style and in any common reading, and tens of
// thousands for channels this receiver does not have.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "matching/name_pass.h"
#include "names/channel_names.h"

namespace {

using namespace picon;

constexpr int kChannels = 10000;
constexpr int kPicons = 100000;

const std::vector<std::string> kLatinWords = {"sport", "kino", "news",  "music", "arte",
                                              "sky",   "film", "world", "info",  "kids"};
const std::vector<std::string> kLatinTitle = {"Sport", "Kino", "News",  "Music", "Arte",
                                              "Sky",   "Film", "World", "Info",  "Kids"};
// Cyrillic words and one ASCII reading each, as a pack might write them.
const std::vector<std::pair<std::string, std::string>> kCyrillicWords = {
    {"Хит", "khit"},      {"Кино", "kino"},         {"Мир", "mir"},     {"Спорт", "sport"},
    {"Дождь", "dozhd"},   {"Пятница", "pyatnitsa"}, {"Ёлка", "yolka"},  {"Щит", "shchit"},
    {"Звезда", "zvezda"}, {"Юмор", "yumor"},        {"Жизнь", "zhizn"}, {"Край", "kraj"}};
const std::vector<std::string> kQuality = {"HD", "SD", "UHD", "4K"};

ParseTables MakeTables() {
    std::mt19937 rng(4242);
    auto pick = [&](size_t n) {
        return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, n - 1)(rng));
    };
    ParseTables t;
    std::vector<std::string> asciiNames;
    for (int i = 0; i < kChannels; ++i) {
        TChanel c;
        std::string ascii;
        const int words = 1 + static_cast<int>(pick(3));
        for (int w = 0; w < words; ++w) {
            if (!c.Name.empty()) c.Name += ' ';
            if (pick(2) == 0) {
                const size_t k = pick(kLatinWords.size());
                c.Name += kLatinTitle[k];
                ascii += kLatinWords[k];
            } else {
                const auto& [word, reading] = kCyrillicWords[pick(kCyrillicWords.size())];
                c.Name += word;
                ascii += reading;
            }
        }
        const std::string number = std::to_string(i);
        c.Name += ' ' + number;
        ascii += number;
        if (pick(5) == 0) c.Name += ' ' + kQuality[pick(kQuality.size())];
        t.ChanelList.push_back(c);
        asciiNames.push_back(ascii);
    }
    for (int j = 0; j < kPicons; ++j) {
        TNamePicon p;
        std::string stem;
        if (j < kChannels / 2) {
            const TChanel& c = t.ChanelList[pick(kChannels)];
            stem = pick(2) == 0 ? asciiNames[&c - t.ChanelList.data()] : c.Name;
        } else {
            stem = "other" + std::to_string(j) + kLatinWords[pick(kLatinWords.size())];
        }
        p.FileName = "/picons/SNP_Picon/" + stem + (pick(3) == 0 ? ".jpg" : ".png");
        p.Stem = stem;
        t.NamePiconList.push_back(std::move(p));
    }
    return t;
}

void BM_NamePass(benchmark::State& state) {
    const ParseTables start = MakeTables();
    int64_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ParseTables t = start;
        state.ResumeTiming();
        NamePass(t);
        state.PauseTiming();
        found = 0;
        for (const TChanel& c : t.ChanelList) found += c.HasPicon ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_NamePass)->Unit(benchmark::kMillisecond);

// One name of 200 letters with several readings each against a folder of 100,000 files, a
// thousand of which begin as one reading of a part of the name does and then part from it:
// those readings stay alive for long, and the index must not try them one by one.
void BM_ManyReadings(benchmark::State& state) {
    const NameKeys keys;
    const std::vector<std::string> letters = {"й", "е", "ё", "ю", "я", "щ", "х", "ц"};
    std::mt19937 rng(29);
    auto pick = [&](size_t n) {
        return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, n - 1)(rng));
    };
    std::string name;
    for (int i = 0; i < 200; ++i) name += letters[pick(letters.size())];
    const AsciiPieces pieces = keys.AsciiKey(name);
    std::vector<std::string> files;
    for (int f = 0; f < kPicons; ++f) {
        std::string file;
        if (f % 100 == 0) {
            const size_t length = 5 + pick(40);
            for (size_t p = 0; p < length && p < pieces.size(); ++p) {
                file += pieces[p][pick(pieces[p].size())];
            }
            file += "z";
        } else {
            file = "other" + std::to_string(f) + kLatinWords[pick(kLatinWords.size())];
        }
        files.push_back(file);
    }
    const NameIndex index(std::move(files));
    size_t steps = 0;
    for (auto _ : state) {
        steps = 0;
        benchmark::DoNotOptimize(index.Find(pieces, &steps));
        benchmark::DoNotOptimize(index.FindAll(pieces, 3, &steps));
    }
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_ManyReadings)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
