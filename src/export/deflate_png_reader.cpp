#include "export/deflate_png_reader.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "export/png_unfilter.h"
#include "fileio/thread_object.h"

namespace picon {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// libpng refuses a chunk longer than its chunk memory limit, and image data chunks beyond a
// bound of their own; files with such chunks are left to it.
constexpr uint32_t kLongestChunk = 8'000'000;
// Image data larger than this inflated is left to libpng, which reads it row by row instead
// of holding all of it.
constexpr size_t kLargestImageData = size_t{64} << 20;
// Scratch memory kept from picture to picture; a larger picture's is given back after it.
constexpr size_t kKeptScratch = size_t{4} << 20;

uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

constexpr uint32_t Name(const char (&n)[5]) {
    return (uint32_t(uint8_t(n[0])) << 24) | (uint32_t(uint8_t(n[1])) << 16) |
           (uint32_t(uint8_t(n[2])) << 8) | uint32_t(uint8_t(n[3]));
}

constexpr uint32_t kIhdr = Name("IHDR");
constexpr uint32_t kPlte = Name("PLTE");
constexpr uint32_t kTrns = Name("tRNS");
constexpr uint32_t kIdat = Name("IDAT");
constexpr uint32_t kIend = Name("IEND");

// Memory that grows as needed and is not cleared: every byte is written before it is read.
class Scratch {
public:
    uint8_t* Room(size_t size) {
        if (size > capacity_) {
            data_ = std::make_unique_for_overwrite<uint8_t[]>(size);
            capacity_ = size;
        }
        return data_.get();
    }
    void Trim() {
        if (capacity_ > kKeptScratch) {
            data_.reset();
            capacity_ = 0;
        }
    }

private:
    std::unique_ptr<uint8_t[]> data_;
    size_t capacity_ = 0;
};

// What one thread keeps between pictures: taking them afresh for each picon costs more in
// page faults than the decoding itself.
struct ThreadScratch {
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    Scratch joined;    // the image data of several IDAT chunks, in one piece
    Scratch filtered;  // the inflated rows, each after its filter type byte
    Scratch zeros;     // the row above the first row of a picture or pass
    ThreadScratch() = default;
    ThreadScratch(const ThreadScratch&) = delete;
    ThreadScratch& operator=(const ThreadScratch&) = delete;
    ~ThreadScratch() { libdeflate_free_decompressor(decompressor); }
};

ThreadScratch& ScratchOfThisThread() { return ThreadObject<ThreadScratch>(); }

struct Header {
    uint32_t width;
    uint32_t height;
    int bitDepth;
    int colorType;
    bool interlaced;
    int channels;
    int bitsPerPixel;
};

// The header as libpng checks it; a header it refuses or warns about is not taken.
bool ReadHeader(const uint8_t* data, uint32_t length, Header& header) {
    if (length != 13) return false;
    header.width = Be32(data);
    header.height = Be32(data + 4);
    header.bitDepth = data[8];
    header.colorType = data[9];
    if (header.width == 0 || header.height == 0 || header.width > 0x7FFFFFFFu ||
        header.height > 0x7FFFFFFFu) {
        return false;
    }
    // Compression and filter method 0 only; interlacing none or Adam7.
    if (data[10] != 0 || data[11] != 0 || data[12] > 1) return false;
    header.interlaced = data[12] == 1;
    const int depth = header.bitDepth;
    switch (header.colorType) {
        case kPngGrey:
            header.channels = 1;
            if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return false;
            break;
        case kPngPalette:
            header.channels = 1;
            if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return false;
            break;
        case kPngRgb:
        case kPngGreyAlpha:
        case kPngRgba:
            header.channels = header.colorType == kPngRgb    ? 3
                              : header.colorType == kPngRgba ? 4
                                                             : 2;
            if (depth != 8 && depth != 16) return false;
            break;
        default:
            return false;
    }
    header.bitsPerPixel = header.channels * depth;
    return true;
}

// tRNS as libpng takes it without a complaint: grey and RGB samples within the bit depth
// (libpng warns about others), palette alpha for no more entries than the palette has;
// beside an alpha channel libpng refuses tRNS.
bool TransparencyFits(const Header& header, uint32_t paletteEntries, const uint8_t* data,
                      uint32_t length) {
    const uint32_t largest = header.bitDepth == 16 ? 0xFFFF : (1u << header.bitDepth) - 1;
    switch (header.colorType) {
        case kPngGrey:
            return length == 2 && Be16(data) <= largest;
        case kPngRgb:
            return length == 6 && Be16(data) <= largest && Be16(data + 2) <= largest &&
                   Be16(data + 4) <= largest;
        case kPngPalette:
            return paletteEntries > 0 && length > 0 && length <= paletteEntries;
        default:
            return false;
    }
}

// ---- the picture ------------------------------------------------------------------------

// The reduced images of Adam7: first column and row, column and row step.
struct Pass {
    uint32_t x0, y0, dx, dy;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

uint32_t PassSize(uint32_t size, uint32_t first, uint32_t step) {
    return size > first ? (size - first + step - 1) / step : 0;
}

size_t FilteredRowBytes(const Header& header, uint32_t width) {
    return (static_cast<size_t>(width) * header.bitsPerPixel + 7) / 8;
}

// The inflated size of the image data, each row with its filter type byte.
size_t FilteredSize(const Header& header) {
    if (!header.interlaced) return header.height * (FilteredRowBytes(header, header.width) + 1);
    size_t total = 0;
    for (const Pass& pass : kAdam7) {
        const uint32_t width = PassSize(header.width, pass.x0, pass.dx);
        const uint32_t height = PassSize(header.height, pass.y0, pass.dy);
        if (width > 0 && height > 0) total += height * (FilteredRowBytes(header, width) + 1);
    }
    return total;
}

// Unfilters rows of rowBytes in place, each after its filter byte.
bool UnfilterInPlace(uint8_t* rows, uint32_t height, size_t rowBytes, size_t bpp,
                     const uint8_t* zeros) {
    const uint8_t* prev = zeros;
    for (uint32_t y = 0; y < height; ++y, rows += rowBytes + 1) {
        if (const uint32_t done = UnfilterPaethRows(rows, rowBytes + 1, prev, rows + 1,
                                                    rowBytes + 1, rowBytes, bpp, height - y)) {
            y += done - 1;
            rows += (done - 1) * (rowBytes + 1);
            prev = rows + 1;
            continue;
        }
        if (!UnfilterRow(rows[0], rows + 1, prev, rows + 1, rowBytes, bpp)) return false;
        prev = rows + 1;
    }
    return true;
}

// 16-bit samples are kept by their high byte, and their low byte goes to low when the
// picture keeps it.
void SplitSamples(const uint8_t* in, uint8_t* high, uint8_t* low, size_t samples) {
    for (size_t i = 0; i < samples; ++i) high[i] = in[2 * i];
    if (low != nullptr) {
        for (size_t i = 0; i < samples; ++i) low[i] = in[2 * i + 1];
    }
}

// The rows of the picture from the inflated image data. low, when not null, takes the low
// bytes of 16-bit samples, laid out as the picture's pixels.
bool DecodeRows(const Header& header, uint8_t* filtered, const uint8_t* zeros, PngPicture& picture,
                uint8_t* low) {
    const size_t bpp = std::max(1, header.bitsPerPixel / 8);
    if (!header.interlaced) {
        const size_t rowBytes = FilteredRowBytes(header, header.width);
        if (header.bitDepth == 16) {
            if (!UnfilterInPlace(filtered, header.height, rowBytes, bpp, zeros)) return false;
            for (uint32_t y = 0; y < header.height; ++y) {
                SplitSamples(filtered + y * (rowBytes + 1) + 1,
                             picture.Row(static_cast<int32_t>(y)),
                             low != nullptr ? low + y * picture.rowBytes : nullptr, rowBytes / 2);
            }
            return true;
        }
        const uint8_t* prev = zeros;
        for (uint32_t y = 0; y < header.height; ++y) {
            const uint8_t* in = filtered + y * (rowBytes + 1);
            uint8_t* out = picture.Row(static_cast<int32_t>(y));
            if (const uint32_t done =
                    UnfilterPaethRows(in, rowBytes + 1, prev, out, picture.rowBytes, rowBytes, bpp,
                                      header.height - y)) {
                y += done - 1;
                prev = picture.Row(static_cast<int32_t>(y));
                continue;
            }
            if (!UnfilterRow(in[0], in + 1, prev, out, rowBytes, bpp)) return false;
            prev = out;
        }
        return true;
    }

    // Adam7: each pass is unfiltered where it was inflated, then its pixels go to their places.
    const bool packed = header.bitDepth < 8;
    if (packed) std::fill(picture.pixels.begin(), picture.pixels.end(), uint8_t{0});
    const size_t stored = header.bitDepth == 16 ? header.channels : bpp;  // bytes per pixel
    const size_t step = header.bitDepth == 16 ? 2 : 1;                    // per sample
    uint8_t* rows = filtered;
    for (const Pass& pass : kAdam7) {
        const uint32_t width = PassSize(header.width, pass.x0, pass.dx);
        const uint32_t height = PassSize(header.height, pass.y0, pass.dy);
        if (width == 0 || height == 0) continue;
        const size_t rowBytes = FilteredRowBytes(header, width);
        if (!UnfilterInPlace(rows, height, rowBytes, bpp, zeros)) return false;
        for (uint32_t j = 0; j < height; ++j) {
            const uint8_t* in = rows + j * (rowBytes + 1) + 1;
            uint8_t* out = picture.Row(static_cast<int32_t>(pass.y0 + j * pass.dy));
            if (packed) {
                const int depth = header.bitDepth;
                const unsigned mask = (1u << depth) - 1;
                for (uint32_t i = 0; i < width; ++i) {
                    const size_t from = static_cast<size_t>(i) * depth;
                    const size_t to = static_cast<size_t>(pass.x0 + i * pass.dx) * depth;
                    const unsigned value = (in[from / 8] >> (8 - depth - from % 8)) & mask;
                    out[to / 8] = static_cast<uint8_t>(out[to / 8] | value << (8 - depth - to % 8));
                }
                continue;
            }
            const size_t y = pass.y0 + j * pass.dy;
            for (uint32_t i = 0; i < width; ++i) {
                const uint8_t* pixel = in + static_cast<size_t>(i) * stored * step;
                const size_t at = y * picture.rowBytes + (pass.x0 + i * pass.dx) * stored;
                for (size_t s = 0; s < stored; ++s) picture.pixels[at + s] = pixel[s * step];
                if (low != nullptr) {
                    for (size_t s = 0; s < stored; ++s) low[at + s] = pixel[s * step + 1];
                }
            }
        }
        rows += height * (rowBytes + 1);
    }
    return true;
}

// The unused low bits of a packed row's last byte are zero, as libpng leaves them in fresh
// memory.
void ClearPadding(const Header& header, PngPicture& picture) {
    const unsigned used = (static_cast<uint64_t>(header.width) * header.bitsPerPixel) % 8;
    if (used == 0) return;
    const auto keep = static_cast<uint8_t>(0xFF << (8 - used));
    for (int32_t y = 0; y < picture.height; ++y) picture.Row(y)[picture.rowBytes - 1] &= keep;
}

bool Decode(const uint8_t* data, size_t size, PngPicture& picture, ThreadScratch& scratch) {
    if (scratch.decompressor == nullptr) return false;
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        return false;
    }
    Header header{};
    bool haveHeader = false;
    const uint8_t* palette = nullptr;
    uint32_t paletteBytes = 0;
    const uint8_t* transparency = nullptr;
    uint32_t transparencyBytes = 0;
    enum class Stage { BeforeImage, InImage, AfterImage } stage = Stage::BeforeImage;
    size_t firstImageChunk = 0;
    size_t imageBytes = 0;
    int imageChunks = 0;

    // Every chunk up to IEND, each with its CRC checked; what follows IEND libpng never reads.
    for (size_t at = sizeof kSignature;;) {
        if (size - at < 12) return false;
        const uint8_t* chunk = data + at;
        const uint32_t length = Be32(chunk);
        const uint32_t name = Be32(chunk + 4);
        if (length > kLongestChunk || length > size - at - 12) return false;
        for (int i = 4; i < 8; ++i) {
            const uint8_t c = chunk[i];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
        }
        if (libdeflate_crc32(0, chunk + 4, size_t{length} + 4) != Be32(chunk + 8 + length)) {
            return false;
        }
        const uint8_t* body = chunk + 8;
        const size_t start = at;
        at += size_t{length} + 12;

        if (!haveHeader) {
            if (name != kIhdr || !ReadHeader(body, length, header)) return false;
            haveHeader = true;
            continue;
        }
        if (name == kIend) {
            if (stage == Stage::BeforeImage || length != 0) return false;
            break;
        }
        if (name == kIdat) {
            if (stage == Stage::AfterImage) return false;
            if (header.colorType == kPngPalette && palette == nullptr) return false;
            if (stage == Stage::BeforeImage) firstImageChunk = start;
            stage = Stage::InImage;
            imageBytes += length;
            ++imageChunks;
            continue;
        }
        if (stage == Stage::InImage) stage = Stage::AfterImage;
        if (name == kPlte) {
            // A palette beside true colour is a suggestion libpng keeps; such files go to it,
            // as do palettes longer than the bit depth can index.
            if (stage != Stage::BeforeImage || palette != nullptr ||
                header.colorType != kPngPalette || length == 0 || length % 3 != 0 ||
                length / 3 > (1u << header.bitDepth)) {
                return false;
            }
            palette = body;
            paletteBytes = length;
        } else if (name == kTrns) {
            if (stage != Stage::BeforeImage || transparency != nullptr ||
                !TransparencyFits(header, paletteBytes / 3, body, length)) {
                return false;
            }
            transparency = body;
            transparencyBytes = length;
        } else if ((chunk[4] & 0x20) == 0) {
            return false;  // a critical chunk libpng does not know
        }
        // Every other chunk is ancillary and the conversion does not use it: its CRC is all
        // that counts, as in the libpng reader.
    }
    if (stage == Stage::BeforeImage) return false;
    if (static_cast<uint64_t>(header.width) * header.height >
        static_cast<uint64_t>(kMaxPicturePixels)) {
        return false;  // libpng's reader refuses it with the size named
    }
    const size_t filteredSize = FilteredSize(header);
    if (filteredSize > kLargestImageData) return false;

    const uint8_t* compressed = data + firstImageChunk + 8;
    if (imageChunks > 1) {
        uint8_t* joined = scratch.joined.Room(imageBytes);
        size_t done = 0;
        for (size_t at = firstImageChunk; Be32(data + at + 4) == kIdat;) {
            const uint32_t length = Be32(data + at);
            std::memcpy(joined + done, data + at + 8, length);
            done += length;
            at += size_t{length} + 12;
        }
        compressed = joined;
    }
    uint8_t* filtered = scratch.filtered.Room(filteredSize);
    size_t used = 0;
    size_t inflated = 0;
    // The stream must hold the image exactly and end with the last image data chunk, its
    // Adler-32 checked; anything else libpng judges.
    if (libdeflate_zlib_decompress_ex(scratch.decompressor, compressed, imageBytes, filtered,
                                      filteredSize, &used, &inflated) != LIBDEFLATE_SUCCESS ||
        used != imageBytes || inflated != filteredSize) {
        return false;
    }

    const size_t storedRowBytes = header.bitDepth == 16
                                      ? static_cast<size_t>(header.width) * header.channels
                                      : FilteredRowBytes(header, header.width);
    const size_t widestRow = FilteredRowBytes(header, header.width);
    uint8_t* zeros = scratch.zeros.Room(widestRow);
    std::memset(zeros, 0, widestRow);

    StartDecodedPicture(picture, header.width, header.height, header.colorType, header.bitDepth);
    picture.rowBytes = storedRowBytes;
    picture.pixels.resize(storedRowBytes * header.height);
    // A transparent colour of 16-bit samples is compared on the whole sample.
    const bool keepsLowBytes =
        transparency != nullptr && header.bitDepth == 16 && header.colorType != kPngPalette;
    if (keepsLowBytes) picture.lowBytes.resize(picture.pixels.size());
    if (!DecodeRows(header, filtered, zeros, picture,
                    keepsLowBytes ? picture.lowBytes.data() : nullptr)) {
        return false;
    }
    ClearPadding(header, picture);

    for (uint32_t i = 0; i + 3 <= paletteBytes; i += 3) {
        picture.palette.push_back({palette[i], palette[i + 1], palette[i + 2]});
    }
    if (transparency != nullptr) {
        picture.hasTransparency = true;
        if (header.colorType == kPngPalette) {
            picture.transparency.assign(transparency, transparency + transparencyBytes);
        } else if (header.colorType == kPngGrey) {
            picture.keyColor.grey = Be16(transparency);
        } else {
            picture.keyColor.red = Be16(transparency);
            picture.keyColor.green = Be16(transparency + 2);
            picture.keyColor.blue = Be16(transparency + 4);
        }
    }
    return true;
}

}  // namespace

bool ReadPngWithLibdeflate(const uint8_t* data, size_t size, PngPicture& picture) {
    ThreadScratch& scratch = ScratchOfThisThread();
    const bool decoded = Decode(data, size, picture, scratch);
    scratch.joined.Trim();
    scratch.filtered.Trim();
    scratch.zeros.Trim();
    return decoded;
}

}  // namespace picon
