// Scanning a picon folder against merely listing it. The folder holds 100,000 empty files
// with E2 picon names, half of them at positions of satellites in use; it is made once in
// the temporary folder and removed at the end.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "picons/picon_scan.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 100000;
constexpr int32_t kListed[] = {130, 192, 235, 282};
constexpr int32_t kUnlisted[] = {70, 90, 100, 360};

fs::path gFolder;

bool MakeFolder() {
    // Being static, the scratch folder outlives this function and stays until the process exits;
    // gFolder keeps only its path for the benchmarks.
    static const picon::test::ScratchFolder scratch("picon-scan-bench");
    gFolder = scratch.path();
    char name[80];
    for (int i = 0; i < kFiles; ++i) {
        // Even i takes a listed position, odd i an unlisted one, and i / 2 steps through the four:
        // i = 5 gives kUnlisted[2] = 100, i = 6 gives kListed[3] = 282.
        const int32_t position = (i % 2 == 0 ? kListed : kUnlisted)[(i / 2) % 4];
        // i + 1 makes each name unique. The frequency fills exactly four hex digits after the
        // position, so i = 0 gives 1_0_1_1_3E8_1_8229CC_0_0_0.png, with 82 for 130 and 29CC for
        // 10700.
        std::snprintf(name, sizeof name, "1_0_1_%X_%X_1_%X%04X_0_0_0.png", i + 1, 1000 + i % 97,
                      position, 10700 + i % 2000);
        const int fd = open((gFolder / name).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0) {
            std::perror(name);
            return false;
        }
        close(fd);
    }
    return true;
}

// The cheapest listing there is: every name read once, nothing kept.
void BM_ListFolder(benchmark::State& state) {
    for (auto _ : state) {
        DIR* dir = opendir(gFolder.c_str());
        size_t names = 0, bytes = 0;
        while (const dirent* entry = readdir(dir)) {
            ++names;
            bytes += std::strlen(entry->d_name);
        }
        closedir(dir);
        // Without a use of the totals the compiler could drop the counting from the timed loop.
        benchmark::DoNotOptimize(names);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// The listing through std::filesystem, for comparison only.
void BM_ListFolderStdFilesystem(benchmark::State& state) {
    for (auto _ : state) {
        size_t names = 0;
        std::error_code ec;
        for (fs::directory_iterator it(gFolder, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            names += it->path().native().size();
        }
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_ScanPiconFolder(benchmark::State& state) {
    picon::ParseTables tables;
    // Only these positions count as in use, which is why half of the files are expected below.
    tables.SatLongitudeList.assign(std::begin(kListed), std::end(kListed));
    for (auto _ : state) {
        picon::ScanPiconFolder(tables, gFolder, picon::PiconKind::E2);
        // The check and the freeing of the list stay out of the measured time.
        state.PauseTiming();
        if (tables.E2PiconList.size() != kFiles / 2) state.SkipWithError("wrong picon count");
        tables.E2PiconList.clear();
        // clear() alone keeps the capacity, and later iterations would then skip the cost of
        // growing the list.
        tables.E2PiconList.shrink_to_fit();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFolderStdFilesystem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanPiconFolder)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Arguments are checked first, so a mistyped option ends the run before 100,000 files are
    // made.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const bool made = MakeFolder();
    if (made) benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return made ? 0 : 1;
}
