// PNG picons come from collections found on the internet. Any bytes go the export's whole
// way for a PNG picon: decode, ConvertToRgba, ResizePng, SavePngAsJpeg. The decoding ends as
// libpng's alone, picture or message. A picture either
// fails with a PiconError or ends as a JPEG file that reads back at the size asked for; a
// failed conversion leaves the picture as it was, and the output folder never keeps a
// temporary file. Each input runs as it is and once more with its chunk CRCs mended.
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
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
#include "export/png_reader.h"
#include "export/png_to_rgba.h"
#include "export/resize.h"
#include "export/spark_picture.h"
#include "fileio/whole_file.h"
#include "fuzz_support.h"

namespace fs = std::filesystem;

namespace {

using fuzzcheck::Check;
using fuzzcheck::TempDir;

bool SamePalette(const std::vector<picon::PngColor>& a, const std::vector<picon::PngColor>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].red != b[i].red || a[i].green != b[i].green || a[i].blue != b[i].blue) {
            return false;
        }
    }
    return true;
}

bool SamePicture(const picon::PngPicture& a, const picon::PngPicture& b) {
    return a.width == b.width && a.height == b.height && a.colorType == b.colorType &&
           a.bitDepth == b.bitDepth && a.rowBytes == b.rowBytes && a.pixels == b.pixels &&
           SamePalette(a.palette, b.palette) && a.hasTransparency == b.hasTransparency &&
           a.transparency == b.transparency && a.keyColor.grey == b.keyColor.grey &&
           a.keyColor.red == b.keyColor.red && a.keyColor.green == b.keyColor.green &&
           a.keyColor.blue == b.keyColor.blue && a.lowBytes == b.lowBytes;
}

// Colour and alpha of two RGBA pictures.
bool SamePixels(const picon::RgbaPicture& a, const picon::RgbaPicture& b) {
    if (a.width != b.width || a.height != b.height) return false;
    const size_t rowBytes = static_cast<size_t>(a.width) * 4;
    for (int32_t y = 0; y < a.height; ++y) {
        if (!std::equal(a.Row(y), a.Row(y) + rowBytes, b.Row(y))) return false;
    }
    return true;
}

bool FolderHoldsOnly(const fs::path& folder, const fs::path& file) {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path() != file) return false;
        ++count;
    }
    return count == (fs::exists(file) ? 1u : 0u);
}

void SaveAndReadBack(const picon::RgbaPicture& picture, const fs::path& target) {
    picon::SavePngAsJpeg(picture, target.string());
    const std::vector<uint8_t> bytes = picon::ReadWholeFile(target.string());
    const picon::RgbImage back = picon::DecodeJpeg(bytes.data(), bytes.size());
    Check(back.width == picture.width && back.height == picture.height, "JPEG size");
    Check(FolderHoldsOnly(target.parent_path(), target), "stray file in output folder");
}

// The input with the CRC of every chunk made right, so that mutations reach the chunk
// contents instead of stopping at the checksum; empty when nothing needed mending.
std::vector<uint8_t> WithCrcsMended(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || !std::equal(kSignature, kSignature + 8, data)) return {};
    std::vector<uint8_t> bytes(data, data + size);
    bool mended = false;
    size_t at = 8;
    while (size - at >= 12) {
        const uint32_t length = (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                                (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (length > size - at - 12) break;
        const uint32_t crc =
            static_cast<uint32_t>(crc32(0, bytes.data() + at + 4, static_cast<uInt>(length + 4)));
        uint8_t* stored = bytes.data() + at + 8 + length;
        const uint8_t want[4] = {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16),
                                 static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
        if (!std::equal(want, want + 4, stored)) {
            std::copy(want, want + 4, stored);
            mended = true;
        }
        at += 12 + length;
    }
    return mended ? bytes : std::vector<uint8_t>{};
}

void RunPicture(const uint8_t* data, size_t size, const fs::path& target) {
    std::error_code ec;
    fs::remove(target, ec);

    // DecodePng takes most files through the libdeflate reader; whatever it makes of the
    // bytes, libpng alone must make the same, refusal message and all.
    picon::PngPicture decoded;
    bool refused = false;
    std::string refusal;
    try {
        decoded = picon::DecodePng(data, size);
    } catch (const picon::PiconError& error) {
        refused = true;
        refusal = error.what();
    }
    picon::PngPicture byLibpng;
    bool libpngRefused = false;
    std::string libpngRefusal;
    try {
        picon::DecodePngWithLibpng(data, size, byLibpng);
    } catch (const picon::PiconError& error) {
        libpngRefused = true;
        libpngRefusal = error.what();
    }
    Check(refused == libpngRefused && refusal == libpngRefusal, "the readers disagree on refusing");
    if (refused) return;
    Check(SamePicture(decoded, byLibpng), "the readers decode differently");
    Check(decoded.width > 0 && decoded.height > 0, "decoded size");
    Check(static_cast<int64_t>(decoded.width) * decoded.height <= picon::kMaxPicturePixels,
          "size limit");

    const int32_t width = decoded.width;
    const int32_t height = decoded.height;
    picon::RgbaPicture picture;
    try {
        picon::ConvertToRgba(decoded, picture);
    } catch (const picon::PiconError&) {
        return;
    }
    Check(picture.width == width && picture.height == height, "RGBA form");
    Check(picture.pixels.size() == picture.RowBytes() * static_cast<size_t>(picture.height),
          "RGBA rows");

    // At its own size the picture comes back unchanged, as the export without resizing relies on.
    const picon::RgbaPicture same = picon::ResizePng(picture, picture.width, picture.height, 1);
    Check(SamePixels(same, picture), "resize to own size");

    const picon::RgbaPicture spark =
        picon::ResizePng(picture, picon::kSparkPiconWidth, picon::kSparkPiconHeight, 1);
    Check(spark.width == picon::kSparkPiconWidth && spark.height == picon::kSparkPiconHeight,
          "resized size");
    const picon::RgbaPicture nearest = picon::ResizePng(picture, 3, 2, 0);
    Check(nearest.width == 3 && nearest.height == 2, "nearest size");

    SaveAndReadBack(spark, target);
    // Fitted inside 204 x 126 on the background the light-logo check chooses.
    picon::SparkPictureMaker maker;
    const std::span<const uint8_t> fitted =
        maker.FromRgba(picture, {.keepAspect = true, .background = picon::PiconBackground::Auto});
    const picon::RgbImage back = picon::DecodeJpeg(fitted.data(), fitted.size());
    Check(back.width == picon::kSparkPiconWidth && back.height == picon::kSparkPiconHeight,
          "fitted size");
    // Small pictures also go out at their own size, as with resizing turned off.
    if (static_cast<int64_t>(picture.width) * picture.height <= 256 * 256) {
        SaveAndReadBack(same, target);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TempDir out("fuzz_png");
    const fs::path target = out / "0_0_0_C0_2F29_1_1B1C.jpg";
    RunPicture(data, size, target);
    const std::vector<uint8_t> mended = WithCrcsMended(data, size);
    if (!mended.empty()) RunPicture(mended.data(), mended.size(), target);
    return 0;
}
