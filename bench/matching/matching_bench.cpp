// The six matching passes over 10,000 channels and a picon collection of 10,000 or 100,000
// files in each folder. The channels sit on 400 transponders of four satellites; one channel
// in ten repeats the keys of another (a feed listed twice, an HD twin), so the re-use passes
// and the duplicate notes have work. A third of the picons carry the keys of some channel,
// several picons often the same ones; a tenth of the E2 picons have no frequency; the rest are
// services that no channel has.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "matching/matching.h"

namespace {

using namespace picon;

constexpr int kChannels = 10000;
constexpr int32_t kPositions[] = {130, 192, 235, 282};
constexpr int kTpsPerSat = 100;

ParseTables MakeTables(int picons) {
    std::mt19937 rng(12345);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    ParseTables t;
    for (int s = 0; s < 4; ++s) {
        for (int k = 0; k < kTpsPerSat; ++k) {
            Ttp tp;
            tp.SatKey = static_cast<uint8_t>(s);
            tp.TpKey = 1000 + k;
            tp.Longitude = kPositions[s];
            tp.Frequency = 10700 + 20 * k;
            tp.Tsid = 100 * s + k;
            tp.Onid = 1 + s;
            tp.Polarization = k % 2 == 0 ? 'V' : 'H';
            t.TpList.push_back(tp);
        }
    }
    for (int i = 0; i < kChannels; ++i) {
        TChanel c;
        if (i > 0 && pick(10) == 0) {
            const TChanel& twin = t.ChanelList[static_cast<size_t>(pick(i))];
            c.SatKey = twin.SatKey;
            c.TpKey = twin.TpKey;
            c.Sid = twin.Sid;
            c.Name = pick(2) == 0 ? twin.Name + " HD" : "Feed " + std::to_string(i);
        } else {
            c.SatKey = static_cast<uint8_t>(pick(4));
            c.TpKey = 1000 + pick(kTpsPerSat);
            c.Sid = 1 + pick(30000);
            c.Name = "Channel " + std::to_string(i);
        }
        t.ChanelList.push_back(c);
    }
    char name[160];
    for (int j = 0; j < picons; ++j) {
        const bool matching = pick(3) == 0;
        const TChanel& c = t.ChanelList[static_cast<size_t>(pick(kChannels))];
        const Ttp& tp = t.TpList[static_cast<size_t>(t.FindTp(c.SatKey, c.TpKey))];
        const int32_t sid = matching ? c.Sid : 40000 + pick(1 << 20);
        Te2Picon e2;
        e2.Sid = sid;
        e2.Tsid = tp.Tsid;
        e2.Onid = tp.Onid;
        e2.Position = tp.Longitude;
        e2.Frequency = pick(10) == 0 ? 0 : tp.Frequency;
        std::snprintf(name, sizeof name,
                      "/home/user/picons/E2_Picon/1_0_1_%X_%X_%X_%X%04X_0_0_0.png", e2.Sid, e2.Tsid,
                      e2.Onid, e2.Position, e2.Frequency);
        e2.FileName = name;
        t.E2PiconList.push_back(e2);

        TSparkPicon spark;
        spark.Position = tp.Longitude;
        spark.Frequency = tp.Frequency;
        spark.Polarization = tp.Polarization == 'V' ? 1 : 0;
        spark.Sid = sid;
        std::snprintf(name, sizeof name, "/home/user/picons/Spark_Picon/0_0_0_%X_%X_%d_%X.jpg",
                      spark.Position, spark.Frequency, spark.Polarization, spark.Sid);
        spark.FileName = name;
        t.SparkPiconList.push_back(spark);
    }
    return t;
}

// Back to the state the readers and the folder scan leave.
void Reset(ParseTables& t) {
    for (TChanel& c : t.ChanelList) {
        c.HasPicon = false;
        c.PiconFile.clear();
        c.IsDuplicate = false;
        c.DuplicateNote.clear();
    }
    for (Te2Picon& p : t.E2PiconList) p.Used = false;
    for (TSparkPicon& p : t.SparkPiconList) p.Used = false;
}

void RunOrder(benchmark::State& state, std::vector<uint8_t> order) {
    ParseTables t = MakeTables(static_cast<int>(state.range(0)));
    int64_t served = 0, shared = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Reset(t);
        state.ResumeTiming();
        for (uint8_t pass : order) MatchPass(t, pass);
        benchmark::ClobberMemory();
    }
    for (const TChanel& c : t.ChanelList) {
        served += c.HasPicon;
        shared += c.IsDuplicate;
    }
    state.counters["served"] = static_cast<double>(served);
    state.counters["shared"] = static_cast<double>(shared);
}

void BM_SixPassesE2First(benchmark::State& state) { RunOrder(state, {1, 2, 3, 4, 5, 6}); }
void BM_SixPassesSparkFirst(benchmark::State& state) { RunOrder(state, {5, 6, 1, 2, 3, 4}); }

BENCHMARK(BM_SixPassesE2First)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixPassesSparkFirst)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// An export where every channel repeats one service: each re-use note walks the whole group.
// With one name throughout every note is a full duplicate; with distinct names every note
// lists all the channels served before it.
void BM_OneServiceRepeated(benchmark::State& state) {
    const bool distinctNames = state.range(1) != 0;
    ParseTables t;
    Ttp tp;
    tp.Longitude = 192;
    tp.Frequency = 12073;
    tp.Polarization = 'V';
    t.TpList.push_back(tp);
    for (int64_t i = 0; i < state.range(0); ++i) {
        TChanel c;
        c.Sid = 1;
        char name[16];
        std::snprintf(name, sizeof name, "N%06d", static_cast<int>(i));
        c.Name = distinctNames ? name : "Sport";
        t.ChanelList.push_back(c);
    }
    Te2Picon p;
    p.Position = 192;
    p.Frequency = 12073;
    p.Sid = 1;
    p.FileName = "/home/user/picons/E2_Picon/1_0_1_1_0_0_C02F29_0_0_0.png";
    t.E2PiconList.push_back(p);
    for (auto _ : state) {
        state.PauseTiming();
        Reset(t);
        state.ResumeTiming();
        for (uint8_t pass : {1, 2, 3, 4, 5, 6}) MatchPass(t, pass);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_OneServiceRepeated)
    ->Args({10000, 0})
    ->Args({2000, 1})
    ->ArgNames({"channels", "distinct"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
