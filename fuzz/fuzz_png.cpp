// PNG picons come from collections found on the internet. Any bytes go the export's whole
// way for a PNG picon: decode, ConvertToRgba, ResizePng, SavePngAsJpeg. A picture either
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
#include <string>
#include <system_error>
#include <vector>

#include "export/image_convert.h"
#include "fuzz_support.h"
#include "tables/parse_tables.h"

namespace fs = std::filesystem;

namespace {

using fuzzcheck::Check;
using fuzzcheck::TempDir;

bool SamePalette(const std::vector<picon::PngColor>& a, const std::vector<picon::PngColor>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].Red != b[i].Red || a[i].Green != b[i].Green || a[i].Blue != b[i].Blue) {
            return false;
        }
    }
    return true;
}

bool SamePicture(const picon::PngPicture& a, const picon::PngPicture& b) {
    return a.Width == b.Width && a.Height == b.Height && a.ColorType == b.ColorType &&
           a.BitDepth == b.BitDepth && a.RowBytes == b.RowBytes && a.Pixels == b.Pixels &&
           SamePalette(a.Palette, b.Palette) && a.HasTransparency == b.HasTransparency &&
           a.Transparency == b.Transparency;
}

// Colour and alpha of two RGBA pictures.
bool SamePixels(const picon::PngPicture& a, const picon::PngPicture& b) {
    if (a.Width != b.Width || a.Height != b.Height) return false;
    const size_t rowBytes = static_cast<size_t>(a.Width) * 4;
    for (int32_t y = 0; y < a.Height; ++y) {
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

void SaveAndReadBack(const picon::PngPicture& picture, const fs::path& target) {
    picon::SavePngAsJpeg(picture, target.string());
    const std::vector<uint8_t> bytes = picon::ReadWholeFile(target.string());
    const picon::RgbImage back = picon::DecodeJpeg(bytes.data(), bytes.size());
    Check(back.Width == picture.Width && back.Height == picture.Height, "JPEG size");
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

    picon::PngPicture picture;
    try {
        picture = picon::DecodePng(data, size);
    } catch (const picon::PiconError&) {
        return;
    }
    Check(picture.Width > 0 && picture.Height > 0, "decoded size");
    Check(static_cast<int64_t>(picture.Width) * picture.Height <= picon::kMaxPicturePixels,
          "size limit");

    const picon::PngPicture source = picture;
    try {
        picon::ConvertToRgba(picture);
    } catch (const picon::PiconError&) {
        Check(SamePicture(picture, source), "failed conversion changed the picture");
        return;
    }
    Check(picture.IsRgba8() && picture.Width == source.Width && picture.Height == source.Height,
          "RGBA form");
    Check(picture.Pixels.size() >= picture.RowBytes * static_cast<size_t>(picture.Height) &&
              picture.RowBytes >= static_cast<size_t>(picture.Width) * 4,
          "RGBA rows");

    // At its own size the picture comes back unchanged, as the export without resizing relies on.
    const picon::PngPicture same = picon::ResizePng(picture, picture.Width, picture.Height, 1);
    Check(same.IsRgba8() && SamePixels(same, picture), "resize to own size");

    const picon::PngPicture spark =
        picon::ResizePng(picture, picon::kSparkPiconWidth, picon::kSparkPiconHeight, 1);
    Check(spark.IsRgba8() && spark.Width == picon::kSparkPiconWidth &&
              spark.Height == picon::kSparkPiconHeight,
          "resized size");
    const picon::PngPicture nearest = picon::ResizePng(picture, 3, 2, 0);
    Check(nearest.Width == 3 && nearest.Height == 2, "nearest size");

    SaveAndReadBack(spark, target);
    // Small pictures also go out at their own size, as with resizing turned off.
    if (static_cast<int64_t>(picture.Width) * picture.Height <= 256 * 256) {
        SaveAndReadBack(same, target);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TempDir out("fuzz_png");
    const fs::path target = out.path / "0_0_0_C0_2F29_1_1B1C.jpg";
    RunPicture(data, size, target);
    const std::vector<uint8_t> mended = WithCrcsMended(data, size);
    if (!mended.empty()) RunPicture(mended.data(), mended.size(), target);
    return 0;
}
