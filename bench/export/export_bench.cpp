// Picons per second of the Spark export beside the floor (decoding one PNG and encoding one
// JPEG, nothing else) and beside Pillow, ImageMagick and libvips doing the same conversion:
// 2,000 generated RGBA PNG picons flattened on white and written as 204 x 126 JPEGs at
// quality 90. Stages/ gives the microseconds per picon of each step of the export on one
// core, the PNG decoding both as the export does it and with libpng alone; Decode/ the PNG
// decoding and RGBA conversion alone for RGBA, palette and RGB picons.
//
// PICON_BENCH_DIR  where the picons are generated (default: a folder in the temporary folder)
// PICON_BENCH_CORES the "all cores" count (default: every core the process may use; the
//                  export then sizes its pool itself)
// PICON_BENCH_STAGES_LIST a list of PNG picons, one path a line, whose steps Stages/listed
//                  times as well

#include <benchmark/benchmark.h>

#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "commands/export_command.h"
#include "export/flatten.h"
#include "export/jpeg_codec.h"
#include "export/picon_background.h"
#include "export/picture.h"
#include "export/png_reader.h"
#include "export/png_to_rgba.h"
#include "export/resize.h"
#include "export/spark_export.h"
#include "fileio/cores.h"
#include "fileio/whole_file.h"
#include "tests/support/tables.h"
#include "tests/support/test_pictures.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPicons = 2000;

struct Size {
    int width;
    int height;
};
constexpr Size kSizes[] = {{400, 240}, {220, 132}};

int AllCores() {
    if (const char* cores = std::getenv("PICON_BENCH_CORES")) return std::max(1, std::atoi(cores));
    return picon::AllowedCores();
}

// The export's threads on all cores: PICON_BENCH_CORES when given, else the export's own
// choice (0), which sizes its pool from the cores allowed.
int ExportThreads() {
    if (const char* cores = std::getenv("PICON_BENCH_CORES")) return std::max(1, std::atoi(cores));
    return 0;
}

fs::path BenchDir() {
    if (const char* dir = std::getenv("PICON_BENCH_DIR")) return dir;
    return fs::temp_directory_path() / "picon-export-bench";
}

// A logo as picon collections have them: a rounded plate with transparent corners, a soft
// shadow, a coloured disc and a band of stripes, each picon in its own colours.
std::vector<uint8_t> MakePicon(int index, int width, int height) {
    const float radius = height * 0.18f;
    const uint8_t hue = static_cast<uint8_t>(index * 47);
    return picon::test::EncodeTestPng(
        picon::test::RgbaPng(width, height, [&](int x, int y, uint16_t* p) {
            const float cx = std::max({radius - x, 0.0f, x - (width - 1 - radius)});
            const float cy = std::max({radius - y, 0.0f, y - (height - 1 - radius)});
            const float outside = std::sqrt(cx * cx + cy * cy) - radius;
            const float plate = std::clamp(0.5f - outside, 0.0f, 1.0f);
            const float dx = x - width * 0.33f, dy = y - height * 0.5f;
            const float disc = std::clamp(height * 0.3f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            const bool stripe = x > width / 2 && (y / 6) % 2 == 0 && y > height / 4 &&
                                y < height * 3 / 4 && x < width - width / 10;
            p[0] = static_cast<uint8_t>(hue * (1 - disc) + 250 * disc);
            p[1] = static_cast<uint8_t>((x * 255 / width) * (1 - disc) + 220 * disc);
            p[2] = stripe ? 255 : static_cast<uint8_t>(255 - y * 255 / height);
            p[3] = static_cast<uint8_t>(255 * plate);
        }));
}

fs::path SourceDir(Size size) {
    return BenchDir() / ("src-" + std::to_string(size.width) + "x" + std::to_string(size.height));
}

fs::path PiconPath(Size size, int i) {
    return SourceDir(size) / ("1_0_1_" + std::to_string(i) + "_3EF_1_C00000_0_0_0.png");
}

void GenerateOnce(Size size) {
    const fs::path dir = SourceDir(size);
    if (fs::exists(dir / "complete")) return;
    fs::create_directories(dir);
    for (int i = 0; i < kPicons; ++i) {
        const std::vector<uint8_t> png = MakePicon(i, size.width, size.height);
        std::ofstream(PiconPath(size, i), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    }
    std::ofstream(dir / "complete") << kPicons << "\n";
}

// An empty output folder. The last run's is renamed away, not deleted: on a file system
// without a journal, creating files costs many times more for minutes after a tree of many
// files is deleted, which would be timed as the export's writing. The renamed folders stay
// in the benchmark's folder until it is cleaned up between sessions.
fs::path FreshOutput(const std::string& name) {
    const fs::path dir = BenchDir() / ("out-" + name);
    if (fs::exists(dir)) {
        for (int n = 1;; ++n) {
            const fs::path old = BenchDir() / ("old-" + name + "-" + std::to_string(n));
            if (!fs::exists(old)) {
                fs::rename(dir, old);
                break;
            }
        }
    }
    fs::create_directories(dir);
    return dir;
}

// ---- the floor: one libpng decode and one libjpeg encode ------------------------------------

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
    auto* in = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (in->size - in->position < length) png_error(png, "truncated");
    std::memcpy(out, in->data + in->position, length);
    in->position += length;
}

bool DecodeGuarded(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// Decodes one PNG into rows (of the picture's size, RGBA) and encodes a picon-sized JPEG from
// them as they are, alpha ignored; returns the JPEG's size.
size_t DecodeAndEncode(const std::vector<uint8_t>& file, std::vector<png_bytep>& rows) {
    MemoryReader reader{file.data(), file.size(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &reader, ReadFromMemory);
    const bool ok = DecodeGuarded(png, info, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) throw std::runtime_error("decode failed");

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&cinfo, &buffer, &length);
    cinfo.image_width = picon::kSparkPiconWidth;
    cinfo.image_height = picon::kSparkPiconHeight;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = rows[cinfo.next_scanline];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return length;
}

struct FloorInput {
    std::vector<std::vector<uint8_t>> files;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
};

FloorInput LoadFloorInput(Size size, int count) {
    FloorInput input;
    for (int i = 0; i < count; ++i) {
        std::ifstream in(PiconPath(size, i), std::ios::binary);
        input.files.emplace_back(std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>());
    }
    input.pixels.resize(static_cast<size_t>(size.width) * size.height * 4);
    for (int y = 0; y < size.height; ++y) {
        input.rows.push_back(&input.pixels[static_cast<size_t>(y) * size.width * 4]);
    }
    return input;
}

// The floor: one PNG decoded and one JPEG encoded, again and again, nothing else.
void Floor(benchmark::State& state, Size size) {
    GenerateOnce(size);
    FloorInput input = LoadFloorInput(size, 1);
    for (auto _ : state) benchmark::DoNotOptimize(DecodeAndEncode(input.files[0], input.rows));
    state.SetItemsProcessed(state.iterations());
}

// ---- the export ---------------------------------------------------------------------------

void Export(benchmark::State& state, Size size, bool allCores) {
    GenerateOnce(size);
    const std::string name = "korvex-" + std::to_string(size.width) + (allCores ? "-all" : "-one");
    const fs::path base = FreshOutput(name);
    picon::ParseTables tables;
    tables.BaseDir = base.string() + "/";
    tables.TpList.push_back(picon::test::Transponder(1, 192, 12073, 'H'));
    for (int i = 0; i < kPicons; ++i) {
        tables.ChanelList.push_back(
            picon::test::ChannelOn(tables.TpList[0], i + 1, PiconPath(size, i).string()));
    }
    picon::ExportOptions options;
    options.look.resize = true;
    options.threads = allCores ? ExportThreads() : 1;
    // On one core the floor over the same 2,000 picons (already in memory) runs just before each
    // export, so that both see the same load of a shared machine.
    FloorInput floor;
    if (!allCores) floor = LoadFloorInput(size, kPicons);
    double floorSeconds = 0;
    double exportSeconds = 0;
    std::vector<double> ratios;  // export / floor of each run
    double firstSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const auto& file : floor.files)
            benchmark::DoNotOptimize(DecodeAndEncode(file, floor.rows));
        const auto middle = Clock::now();
        const picon::ExportResult result = picon::RunSparkExport(tables, options);
        const auto end = Clock::now();
        if (result.written != kPicons) state.SkipWithError(picon::ExportSummary(result).c_str());
        const double seconds = std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(seconds);
        const double floorRun = std::chrono::duration<double>(middle - start).count();
        exportSeconds += seconds;
        floorSeconds += floorRun;
        if (ratios.empty()) firstSeconds = seconds;
        ratios.push_back(seconds / floorRun);
    }
    state.SetItemsProcessed(state.iterations() * kPicons);
    state.counters["threads"] = options.threads > 0 ? options.threads : 2 * picon::AllowedCores();
    // The peers write each picon once into an empty folder, as the first run does.
    if (firstSeconds > 0) state.counters["first_per_second"] = kPicons / firstSeconds;
    if (!allCores) {
        state.counters["floor_per_second"] = kPicons * state.iterations() / floorSeconds;
        state.counters["times_floor"] = exportSeconds / floorSeconds;
        // The first run writes into an empty to_Korvex/; each later one replaces every file,
        // which costs the file system more (the old picon's blocks are freed in the rename).
        if (!ratios.empty()) state.counters["first_times_floor"] = ratios.front();
        if (ratios.size() > 1) {
            std::vector<double> later(ratios.begin() + 1, ratios.end());
            std::nth_element(later.begin(), later.begin() + later.size() / 2, later.end());
            state.counters["replacing_times_floor"] = later[later.size() / 2];
        }
    }
}

// ---- the export's steps, one at a time --------------------------------------------------

// libdeflate's inflate of a PNG's image data, the floor of its decoding: the chunks walked
// without a check, every IDAT's data inflated at once into `rows`.
void InflateImageData(const std::vector<uint8_t>& file, libdeflate_decompressor* decompressor,
                      std::vector<uint8_t>& idat, std::vector<uint8_t>& rows) {
    auto be32 = [&](size_t at) {
        return static_cast<size_t>(file[at]) << 24 | static_cast<size_t>(file[at + 1]) << 16 |
               static_cast<size_t>(file[at + 2]) << 8 | file[at + 3];
    };
    idat.clear();
    size_t expected = 0;
    for (size_t at = 8; at + 8 <= file.size();) {
        const size_t length = be32(at);
        const char* type = reinterpret_cast<const char*>(file.data() + at + 4);
        if (std::memcmp(type, "IHDR", 4) == 0) {
            const size_t width = be32(at + 8), height = be32(at + 12);
            const size_t bits = static_cast<size_t>(file[at + 16]);
            const int channels[] = {1, 0, 3, 1, 2, 0, 4};
            expected = height * (1 + (width * channels[file[at + 17]] * bits + 7) / 8);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            idat.insert(idat.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                        file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + length;
    }
    rows.resize(expected);
    if (libdeflate_zlib_decompress(decompressor, idat.data(), idat.size(), rows.data(), rows.size(),
                                   nullptr) != LIBDEFLATE_SUCCESS) {
        throw std::runtime_error("inflate failed");
    }
}

// Each step of the export over all picons in turn, timed on its own, on one core, beside its
// floor: what no export can do without. Reading the file and the JPEG encode are their own
// floor, and so is writing through a temporary file renamed; decoding's floor is libdeflate's
// inflate of the image data (unfilter_us is what decoding costs above it: the chunk walk with
// its CRCs, the unfiltering); converting, resizing, the light-logo check and flattening have
// none. above_floor_us is what the export spends above the sum of the floors.
void StagesOf(benchmark::State& state, const std::vector<std::string>& sources,
              const std::string& name) {
    const fs::path out = FreshOutput("stages-" + name);
    std::vector<std::string> targets;
    for (size_t i = 0; i < sources.size(); ++i) {
        targets.push_back((out / ("picon" + std::to_string(i) + ".jpg")).string());
    }
    const int picons = static_cast<int>(sources.size());
    using Clock = std::chrono::steady_clock;
    enum {
        kRead,
        kInflate,
        kDecode,
        kDecodeLibpng,
        kConvert,
        kResize,
        kBackground,
        kFlatten,
        kEncode,
        kWrite,
        kSteps
    };
    double seconds[kSteps] = {};
    std::vector<uint8_t> file, jpeg, idat, rows;
    picon::PngPicture picture, byLibpng;
    picon::RgbaPicture rgba, resized;
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    auto add = [&](int step, Clock::time_point& since) {
        const Clock::time_point now = Clock::now();
        seconds[step] += std::chrono::duration<double>(now - since).count();
        since = now;
    };
    for (auto _ : state) {
        for (int i = 0; i < picons; ++i) {
            Clock::time_point t = Clock::now();
            picon::ReadWholeFile(sources[i], file);
            add(kRead, t);
            InflateImageData(file, decompressor, idat, rows);
            add(kInflate, t);
            picon::DecodePng(file.data(), file.size(), picture);
            add(kDecode, t);
            picon::DecodePngWithLibpng(file.data(), file.size(), byLibpng);
            add(kDecodeLibpng, t);
            picon::ConvertToRgba(picture, rgba);
            add(kConvert, t);
            picon::ResizePng(rgba, picon::kSparkPiconWidth, picon::kSparkPiconHeight, 1, resized);
            add(kResize, t);
            // The default background looks at every picon for a light logo.
            benchmark::DoNotOptimize(picon::InvisibleOnWhite(resized));
            add(kBackground, t);
            picon::FlattenInPlace(resized, 255);
            add(kFlatten, t);
            picon::EncodeFlattenedJpeg(resized, jpeg);
            add(kEncode, t);
            picon::WriteFileReplacing(targets[i], jpeg);
            add(kWrite, t);
        }
    }
    const double done = static_cast<double>(state.iterations()) * picons;
    libdeflate_free_decompressor(decompressor);
    const char* names[kSteps] = {"read_us",    "inflate_us", "decode_us",     "decode_libpng_us",
                                 "convert_us", "resize_us",  "background_us", "flatten_us",
                                 "encode_us",  "write_us"};
    double total = 0;
    for (int step = 0; step < kSteps; ++step) {
        state.counters[names[step]] = seconds[step] / done * 1e6;
        if (step != kDecodeLibpng && step != kInflate) total += seconds[step];
    }
    state.counters["export_us"] = total / done * 1e6;
    const double floor = seconds[kRead] + seconds[kInflate] + seconds[kEncode] + seconds[kWrite];
    state.counters["floor_us"] = floor / done * 1e6;
    state.counters["above_floor_us"] = (total - floor) / done * 1e6;
    state.counters["unfilter_us"] = (seconds[kDecode] - seconds[kInflate]) / done * 1e6;
    state.counters["times_floor_sum"] = total / floor;
    state.counters["decode_vs_libpng"] = seconds[kDecode] / seconds[kDecodeLibpng];
    state.SetItemsProcessed(static_cast<int64_t>(done));
}

void Stages(benchmark::State& state, Size size) {
    GenerateOnce(size);
    std::vector<std::string> sources;
    for (int i = 0; i < kPicons; ++i) sources.push_back(PiconPath(size, i).string());
    StagesOf(state, sources, std::to_string(size.width));
}

// The picons a list file names, one path a line (realistic_picons.py writes one).
std::vector<std::string> ListedPicons(const std::string& list) {
    std::vector<std::string> paths;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) paths.push_back(line);
    }
    return paths;
}

// ---- the light-logo check ----------------------------------------------------------------

// InvisibleOnWhite on a 204 x 126 logo with transparent margins: a light one is looked at
// whole, a dark one is given up on after its first rows that show on white.
void Background(benchmark::State& state, uint8_t grey) {
    picon::RgbaPicture logo =
        picon::MakeRgbaPicture(picon::kSparkPiconWidth, picon::kSparkPiconHeight);
    for (int32_t y = 0; y < logo.height; ++y) {
        for (int32_t x = 0; x < logo.width; ++x) {
            uint8_t* p = logo.Row(y) + 4 * x;
            p[0] = p[1] = p[2] = grey;
            p[3] = x > 20 && x < 184 && y > 20 && y < 106 ? 255 : (x + y) % 2 ? 0 : 96;
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(picon::InvisibleOnWhite(logo));
}

// ---- PNG decoding by kind of picture ------------------------------------------------------

enum class Kind { Rgba, Palette, Rgb };

// The benchmark's logo as the kind of PNG picon packs hold: RGBA as drawn, a palette of 216
// colours and one transparent entry (as quantizing tools make them), or RGB drawn on white.
std::vector<uint8_t> MakePiconOfKind(int index, Size size, Kind kind) {
    const std::vector<uint8_t> rgba = MakePicon(index, size.width, size.height);
    picon::PngPicture picture;
    picon::DecodePngWithLibpng(rgba.data(), rgba.size(), picture);
    if (kind == Kind::Rgba) return rgba;
    picon::test::TestPng png;
    png.width = size.width;
    png.height = size.height;
    const size_t pixels = static_cast<size_t>(size.width) * size.height;
    const uint8_t* p = picture.pixels.data();
    if (kind == Kind::Rgb) {
        png.colorType = picon::kPngRgb;
        for (size_t i = 0; i < pixels; ++i, p += 4) {
            for (int c = 0; c < 3; ++c) {
                png.samples.push_back(
                    static_cast<uint16_t>((p[c] * p[3] + 255 * (255 - p[3])) / 255));
            }
        }
        return picon::test::EncodeTestPng(png);
    }
    png.colorType = picon::kPngPalette;
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                for (int c : {r, g, b}) png.palette.push_back(static_cast<uint8_t>(c * 51));
                png.paletteAlpha.push_back(255);
            }
        }
    }
    png.palette.insert(png.palette.end(), {0, 0, 0});
    png.paletteAlpha.push_back(0);
    for (size_t i = 0; i < pixels; ++i, p += 4) {
        const int cube = (p[0] + 25) / 51 * 36 + (p[1] + 25) / 51 * 6 + (p[2] + 25) / 51;
        png.samples.push_back(static_cast<uint16_t>(p[3] < 128 ? 216 : cube));
    }
    return picon::test::EncodeTestPng(png);
}

// DecodePng and ConvertToRgba over 400 picons of one kind held in memory, beside libpng alone
// doing the same.
void Decode(benchmark::State& state, Size size, Kind kind) {
    std::vector<std::vector<uint8_t>> files;
    for (int i = 0; i < 400; ++i) files.push_back(MakePiconOfKind(i, size, kind));
    picon::PngPicture picture;
    picon::RgbaPicture rgba;
    double seconds = 0;
    double libpngSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const auto& file : files) {
            picon::DecodePng(file.data(), file.size(), picture);
            picon::ConvertToRgba(picture, rgba);
        }
        const auto middle = Clock::now();
        for (const auto& file : files) {
            picon::DecodePngWithLibpng(file.data(), file.size(), picture);
            picon::ConvertToRgba(picture, rgba);
        }
        const auto end = Clock::now();
        seconds += std::chrono::duration<double>(middle - start).count();
        libpngSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    const double picons = static_cast<double>(state.iterations()) * files.size();
    state.counters["decode_us"] = seconds / picons * 1e6;
    state.counters["decode_libpng_us"] = libpngSeconds / picons * 1e6;
    state.counters["decode_vs_libpng"] = seconds / libpngSeconds;
    state.SetItemsProcessed(static_cast<int64_t>(picons));
}

// ---- the peers ------------------------------------------------------------------------------

// Runs `command` over the picons in `parallel` processes of one thread each, through xargs.
void RunPeer(benchmark::State& state, Size size, bool allCores, const std::string& peer,
             const std::string& command) {
    GenerateOnce(size);
    const int processes = allCores ? AllCores() : 1;
    const fs::path out = FreshOutput(peer + "-" + std::to_string(size.width));
    const std::string list = (BenchDir() / ("list-" + std::to_string(size.width))).string();
    {
        std::ofstream files(list);
        for (int i = 0; i < kPicons; ++i) files << PiconPath(size, i).string() << "\n";
    }
    const std::string shell = "xargs -a '" + list + "' -P " + std::to_string(processes) + " -n " +
                              std::to_string((kPicons + processes - 1) / processes) + " " +
                              command + " '" + out.string() + "'";
    for (auto _ : state) {
        if (std::system(shell.c_str()) != 0) state.SkipWithError(("failed: " + shell).c_str());
    }
    size_t written = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++written;
    if (written != kPicons) state.SkipWithError("the peer did not write every picon");
    state.SetItemsProcessed(state.iterations() * kPicons);
    state.counters["threads"] = processes;
}

void ImageMagick(benchmark::State& state, Size size, bool allCores) {
    // mogrify takes its files after the options; the output folder goes in through -path.
    RunPeer(state, size, allCores, "imagemagick",
            "sh -c 'MAGICK_THREAD_LIMIT=1 exec mogrify -path \"$0\" -format jpg -background white "
            "-alpha remove -alpha off -resize 204x126! -quality 90 -sampling-factor 2x2,1x1,1x1 "
            "\"$@\"'");
}

void Vips(benchmark::State& state, Size size, bool allCores) {
    RunPeer(state, size, allCores, "vips",
            "sh -c 'VIPS_CONCURRENCY=1 exec vipsthumbnail --size 204x126! "
            "-o \"$0/%s.jpg[Q=90,background=255,strip]\" \"$@\"'");
}

void Pillow(benchmark::State& state, Size size, bool allCores) {
    // Debian's Python, which has Debian's Pillow (python3-pil).
    RunPeer(state, size, allCores, "pillow",
            "/usr/bin/python3 '" PICON_BENCH_SOURCE_DIR "/pillow_convert.py'");
}

void Register() {
    // PICON_BENCH_STAGES_LIST: a list of PNG picons whose steps are timed as well, such as
    // the picons.txt of a folder realistic_picons.py made.
    if (const char* list = std::getenv("PICON_BENCH_STAGES_LIST")) {
        benchmark::RegisterBenchmark("Stages/listed",
                                     [paths = ListedPicons(list)](benchmark::State& state) {
                                         StagesOf(state, paths, "listed");
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::RegisterBenchmark("Background/light_logo", Background, uint8_t{250})
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Background/dark_logo", Background, uint8_t{30})
        ->Unit(benchmark::kMicrosecond);
    for (const Size size : kSizes) {
        const std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height);
        benchmark::RegisterBenchmark(("Floor/" + tag).c_str(), Floor, size)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Stages/" + tag).c_str(), Stages, size)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        for (const auto& [kind, name] :
             {std::pair{Kind::Rgba, "rgba"}, std::pair{Kind::Palette, "palette"},
              std::pair{Kind::Rgb, "rgb"}}) {
            benchmark::RegisterBenchmark(("Decode/" + tag + "/" + name).c_str(), Decode, size, kind)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(5);
        }
        for (const bool all : {false, true}) {
            const std::string cores = all ? "/all_cores" : "/one_core";
            benchmark::RegisterBenchmark(("Export/" + tag + cores).c_str(), Export, size, all)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(5);
            benchmark::RegisterBenchmark(("Pillow/" + tag + cores).c_str(), Pillow, size, all)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1);
            benchmark::RegisterBenchmark(("ImageMagick/" + tag + cores).c_str(), ImageMagick, size,
                                         all)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1);
            benchmark::RegisterBenchmark(("Vips/" + tag + cores).c_str(), Vips, size, all)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
