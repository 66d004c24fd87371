// JPEG picons are copied into the output folder and resized there in place. For any bytes,
// ResizeJpegFile either writes a JPEG of 204 x 126 or fails with a PiconError, and it fails
// exactly when the decoder refuses the bytes. A failed resize leaves its target untouched:
// a separate target is not created, and a file resized in place keeps its bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "base/picon_error.h"
#include "export/jpeg_codec.h"
#include "export/spark_picture.h"
#include "fileio/whole_file.h"
#include "fuzz_support.h"

namespace fs = std::filesystem;

namespace {

using fuzzcheck::Check;
using fuzzcheck::TempDir;

constexpr int64_t kLargestResized = 1 << 18;

void WriteBytes(const fs::path& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

bool Resize(const fs::path& source, const fs::path& target) {
    try {
        picon::ResizeJpegFile(source.string(), target.string());
        return true;
    } catch (const picon::PiconError&) {
        return false;
    }
}

void CheckSparkJpeg(const std::vector<uint8_t>& bytes) {
    const picon::RgbImage image = picon::DecodeJpeg(bytes.data(), bytes.size());
    Check(image.width == picon::kSparkPiconWidth && image.height == picon::kSparkPiconHeight,
          "resized size");
}

size_t EntryCount(const fs::path& folder) {
    size_t count = 0;
    for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TempDir dir("fuzz_jpeg");
    const fs::path source = dir / "picon.jpg";
    const fs::path target = dir / "0_0_0_C0_2F29_1_1B1C.jpg";
    std::error_code ec;
    fs::remove(target, ec);
    WriteBytes(source, data, size);

    bool decodes = true;
    try {
        const picon::RgbImage image = picon::DecodeJpeg(data, size);
        Check(image.width > 0 && image.height > 0, "decoded size");
        Check(static_cast<int64_t>(image.width) * image.height <= picon::kMaxPicturePixels,
              "size limit");
        Check(image.pixels.size() == static_cast<size_t>(image.width) * image.height * 3,
              "decoded pixels");
        // A big picture takes the resize and file steps as a small one does, only slower:
        // the decoder alone keeps the search fast.
        if (static_cast<int64_t>(image.width) * image.height > kLargestResized) return 0;
    } catch (const picon::PiconError&) {
        decodes = false;
    }

    std::vector<uint8_t> inMemory;
    try {
        picon::SparkPictureMaker maker;
        const std::span<const uint8_t> jpeg =
            maker.FromBytes({data, size}, {.background = picon::PiconBackground::White});
        inMemory.assign(jpeg.begin(), jpeg.end());
        Check(decodes, "resized what the decoder refuses");
        CheckSparkJpeg(inMemory);
    } catch (const picon::PiconError&) {
        Check(!decodes, "refused what the decoder reads");
    }

    // The file functions write exactly the bytes made in memory, or nothing at all.
    const bool resized = Resize(source, target);
    Check(resized == decodes, "resize and decoder disagree");
    if (resized) {
        Check(picon::ReadWholeFile(target.string()) == inMemory, "target differs from memory");
    } else {
        Check(!fs::exists(target), "failed resize created its target");
    }

    // In place, as the export resizes the copy in the output folder.
    const bool inPlace = Resize(source, source);
    Check(inPlace == decodes, "in-place resize and decoder disagree");
    const std::vector<uint8_t> after = picon::ReadWholeFile(source.string());
    if (inPlace) {
        Check(after == inMemory, "resized file differs from memory");
    } else {
        Check(after == std::vector<uint8_t>(data, data + size), "failed resize changed its file");
    }
    Check(EntryCount(dir.path()) == (resized ? 2u : 1u), "stray file in output folder");
    return 0;
}
