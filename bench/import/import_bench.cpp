// Reading speed of the receiver's exports: a tv_prog.xml of 20,000 channels and a sat.xml of
// 100 satellites with 100 transponders each, and both at twice that size (range 2), so that
// the time per byte shows whether the reading stays linear.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "import/receiver_lists.h"
#include "import/tag_scanner.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace picon {
namespace {

constexpr int kChannels = 20'000;
constexpr int kSats = 100;
constexpr int kTpsPerSat = 100;

// The channels spread over all satellites, so that every satellite is in use; the names mix
// Latin and Cyrillic as real lists do. Line breaks are CR LF as the receiver writes them.
std::string TvProgXml(int scale) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<programs_list>\r\n";
    int id = 0;
    for (int block = 0; block < scale; ++block) {
        xml += "<programs type=\"tv\" count=\"" + std::to_string(kChannels) + "\">\r\n";
        for (int i = 0; i < kChannels; ++i, ++id) {
            xml += "  <prog sat_key=\"" + std::to_string(id % kSats) + "\" tp_key=\"" +
                   std::to_string(id % kTpsPerSat) + "\" service_id=\"" +
                   std::to_string(1000 + id) + "\" video_pid=\"" + std::to_string(100 + id % 900) +
                   "\" audio_pid=\"" + std::to_string(200 + id % 900) +
                   "\" lock=\"0\" skip=\"0\" provider=\"" + (id % 2 ? "Триколор ТВ" : "SES Astra") +
                   "\" name=\"" + (id % 3 ? "Первый канал " : "Channel ") + std::to_string(id) +
                   "\"/>\r\n";
        }
        xml += "</programs>\r\n";
    }
    xml += "</programs_list>\r\n";
    return xml;
}

std::string SatXml(int scale) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<sat_list>\r\n";
    for (int s = 0; s < kSats * scale; ++s) {
        const int key = s % kSats;
        xml += "<sat name=\"Спутник " + std::to_string(s) + "\" longitude=\"" +
               std::to_string(s * 10) + "\" sat_key=\"" + std::to_string(key) +
               "\" lnb_type=\"universal\" diseqc=\"0\">\r\n";
        for (int t = 0; t < kTpsPerSat; ++t) {
            xml += "  <transponder tp_key=\"" + std::to_string(t) + "\" frequency=\"" +
                   std::to_string(10700 + t * 20) + "\" symbol_rate=\"27500\" polarization=\"" +
                   (t % 2 ? "V" : "H") + "\" transport_stream_id=\"" + std::to_string(1000 + t) +
                   "\" original_network_id=\"" + std::to_string(s + 1) +
                   "\" modulation=\"8PSK\"/>\r\n";
        }
        xml += "</sat>\r\n";
    }
    xml += "</sat_list>\r\n";
    return xml;
}

void AllSatsInUse(ParseTables& tables) {
    for (int key = 0; key < kSats; ++key) tables.SatKeyList.push_back(key);
}

void BM_ParseTvProgXml(benchmark::State& state) {
    const std::string text = TvProgXml(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TArrChanel channels;
        ParseTvProgXml(text, channels);
        benchmark::DoNotOptimize(channels.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseTvProgXml)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ParseSatXml(benchmark::State& state) {
    const std::string text = SatXml(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ParseTables tables;
        AllSatsInUse(tables);
        ParseSatXml(text, tables);
        benchmark::DoNotOptimize(tables.TpList.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseSatXml)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The whole reading as the parse runs it: both files loaded from disk, read, keys collected.
void BM_LoadReceiverLists(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const picon::test::ScratchFolder dir("picon-import-bench");
    const std::string tv = TvProgXml(scale);
    const std::string sat = SatXml(scale);
    picon::test::WriteFile(dir / "from_Korvex" / "tv_prog.xml", tv);
    picon::test::WriteFile(dir / "from_Korvex" / "sat.xml", sat);
    ParseTables tables;
    tables.BaseDir = dir.path().string() + static_cast<char>(fs::path::preferred_separator);
    for (auto _ : state) {
        LoadReceiverLists(tables, [](const std::string&) {});
        benchmark::DoNotOptimize(tables.TpList.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (tv.size() + sat.size())));
    state.counters["channels"] = static_cast<double>(tables.ChanelList.size());
    state.counters["transponders"] = static_cast<double>(tables.TpList.size());
}
BENCHMARK(BM_LoadReceiverLists)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace picon

BENCHMARK_MAIN();
