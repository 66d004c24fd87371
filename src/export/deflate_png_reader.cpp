#include "export/deflate_png_reader.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "fileio/thread_object.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// A pixel of kBpp (3 or 4) bytes in the low bytes of an int, the others zero, the first byte
// lowest. Three bytes are put together in registers: a partial copy into memory read back
// whole would stall on every pixel.
template <size_t kBpp>
int32_t LoadBytes(const uint8_t* p) {
    if constexpr (kBpp == 4) {
        int32_t value;
        std::memcpy(&value, p, 4);
        return value;
    } else {
        return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16);
    }
}

// ---- unfiltering ------------------------------------------------------------------------

uint8_t Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

#ifdef __SSE2__
// Pixels of 3 or 4 bytes, one at a time: each depends on the one before it.
template <size_t kBpp>
__m128i LoadPixel(const uint8_t* p) {
    return _mm_cvtsi32_si128(LoadBytes<kBpp>(p));
}

template <size_t kBpp>
void StorePixel(uint8_t* p, __m128i pixel) {
    const int value = _mm_cvtsi128_si32(pixel);
    std::memcpy(p, &value, kBpp);
}

// The Paeth choice on 16-bit lanes of left (a), upper (b) and upper-left (c) samples: the one
// nearest to a + b - c, ties going to a, then b. It sits in the loop of every Paeth row, so
// it is forced inline to keep the chain of dependent steps in registers.
[[gnu::always_inline]] inline __m128i PaethPredicted(__m128i a, __m128i b, __m128i c) {
    const __m128i zero = _mm_setzero_si128();
    auto absolute = [zero](__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(zero, x)); };
    const __m128i bc = _mm_sub_epi16(b, c);
    const __m128i ac = _mm_sub_epi16(a, c);
    const __m128i pa = absolute(bc);
    const __m128i pb = absolute(ac);
    const __m128i pc = absolute(_mm_add_epi16(bc, ac));
    const __m128i smallest = _mm_min_epi16(pa, _mm_min_epi16(pb, pc));
    const __m128i takeA = _mm_cmpeq_epi16(smallest, pa);
    const __m128i takeB = _mm_andnot_si128(takeA, _mm_cmpeq_epi16(smallest, pb));
    const __m128i takeC = _mm_andnot_si128(_mm_or_si128(takeA, takeB), _mm_set1_epi16(-1));
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(takeA, a), _mm_and_si128(takeB, b)),
                        _mm_and_si128(takeC, c));
}

template <size_t kBpp>
void UnfilterSubPixels(const uint8_t* in, uint8_t* out, size_t length) {
    __m128i left = _mm_setzero_si128();
    for (size_t i = 0; i < length; i += kBpp) {
        left = _mm_add_epi8(LoadPixel<kBpp>(in + i), left);
        StorePixel<kBpp>(out + i, left);
    }
}

template <size_t kBpp>
void UnfilterAveragePixels(const uint8_t* in, const uint8_t* prev, uint8_t* out, size_t length) {
    const __m128i one = _mm_set1_epi8(1);
    __m128i left = _mm_setzero_si128();
    for (size_t i = 0; i < length; i += kBpp) {
        const __m128i up = LoadPixel<kBpp>(prev + i);
        // avg_epu8 rounds up; the filter rounds down.
        const __m128i mean =
            _mm_sub_epi8(_mm_avg_epu8(left, up), _mm_and_si128(_mm_xor_si128(left, up), one));
        left = _mm_add_epi8(LoadPixel<kBpp>(in + i), mean);
        StorePixel<kBpp>(out + i, left);
    }
}

template <size_t kBpp>
void UnfilterPaethPixels(const uint8_t* in, const uint8_t* prev, uint8_t* out, size_t length) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero;  // left, upper left: 16-bit lanes
    __m128i c = zero;
    for (size_t i = 0; i < length; i += kBpp) {
        const __m128i b = _mm_unpacklo_epi8(LoadPixel<kBpp>(prev + i), zero);
        const __m128i predicted = PaethPredicted(a, b, c);
        const __m128i pixel =
            _mm_add_epi8(LoadPixel<kBpp>(in + i), _mm_packus_epi16(predicted, predicted));
        StorePixel<kBpp>(out + i, pixel);
        a = _mm_unpacklo_epi8(pixel, zero);
        c = b;
    }
}

#endif

// One row back to its samples. in may be out (unfiltering in place); prev is the unfiltered
// row above, zeros for the first. Returns false for a filter type libpng refuses.
bool UnfilterRow(uint8_t filter, const uint8_t* in, const uint8_t* prev, uint8_t* out,
                 size_t length, size_t bpp) {
    switch (filter) {
        case 0:
            if (in != out) std::memcpy(out, in, length);
            return true;
        case 1:
#ifdef __SSE2__
            if (bpp == 4) return UnfilterSubPixels<4>(in, out, length), true;
            if (bpp == 3) return UnfilterSubPixels<3>(in, out, length), true;
#endif
            for (size_t i = 0; i < std::min(bpp, length); ++i) out[i] = in[i];
            for (size_t i = bpp; i < length; ++i)
                out[i] = static_cast<uint8_t>(in[i] + out[i - bpp]);
            return true;
        case 2:
            for (size_t i = 0; i < length; ++i) out[i] = static_cast<uint8_t>(in[i] + prev[i]);
            return true;
        case 3:
#ifdef __SSE2__
            if (bpp == 4) return UnfilterAveragePixels<4>(in, prev, out, length), true;
            if (bpp == 3) return UnfilterAveragePixels<3>(in, prev, out, length), true;
#endif
            for (size_t i = 0; i < std::min(bpp, length); ++i) {
                out[i] = static_cast<uint8_t>(in[i] + (prev[i] >> 1));
            }
            for (size_t i = bpp; i < length; ++i) {
                out[i] = static_cast<uint8_t>(in[i] + ((out[i - bpp] + prev[i]) >> 1));
            }
            return true;
        case 4:
#ifdef __SSE2__
            if (bpp == 4) return UnfilterPaethPixels<4>(in, prev, out, length), true;
            if (bpp == 3) return UnfilterPaethPixels<3>(in, prev, out, length), true;
#endif
            for (size_t i = 0; i < std::min(bpp, length); ++i) {
                out[i] = static_cast<uint8_t>(in[i] + prev[i]);
            }
            for (size_t i = bpp; i < length; ++i) {
                out[i] = static_cast<uint8_t>(in[i] + Paeth(out[i - bpp], prev[i], prev[i - bpp]));
            }
            return true;
        default:
            return false;
    }
}

// Two rows of 3- or 4-byte pixels filtered with Paeth, the second one pixel behind the first: the
// second's upper pixel is then the first's newest one, so both go through one chain of
// dependent steps, in the low and high half of the same registers.
template <size_t kBpp>
void UnfilterPaethPair(const uint8_t* in, const uint8_t* inBelow, const uint8_t* prev, uint8_t* out,
                       uint8_t* outBelow, size_t length) {
#ifndef __SSE2__
    UnfilterRow(4, in, prev, out, length, kBpp);
    UnfilterRow(4, inBelow, out, outBelow, length, kBpp);
#else
    const __m128i zero = _mm_setzero_si128();
    const __m128i lowHalf = _mm_set_epi32(0, 0, -1, -1);
    const __m128i bytes = _mm_set1_epi16(0xFF);
    auto pixelPair = [zero](const uint8_t* low, const uint8_t* high) {
        return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(LoadBytes<kBpp>(low)),
                                                    _mm_cvtsi32_si128(LoadBytes<kBpp>(high))),
                                 zero);
    };
    __m128i result = zero;  // low: row pixel x - 1; high: row below, pixel x - 2
    __m128i above = zero;   // the last step's upper pixels
    const size_t pixels = length / kBpp;
    for (size_t x = 0; x <= pixels; ++x) {
        const uint8_t* first = x < pixels ? in + kBpp * x : in;
        const uint8_t* second = x > 0 ? inBelow + kBpp * (x - 1) : inBelow;
        const int32_t up = x < pixels ? LoadBytes<kBpp>(prev + kBpp * x) : 0;
        const __m128i a = result;
        const __m128i b =
            _mm_unpacklo_epi64(_mm_unpacklo_epi8(_mm_cvtsi32_si128(up), zero), result);
        const __m128i c = above;
        const __m128i predicted = PaethPredicted(a, b, c);
        result = _mm_and_si128(_mm_add_epi16(pixelPair(first, second), predicted), bytes);
        above = b;
        const __m128i packed = _mm_packus_epi16(result, result);
        if (x < pixels) StorePixel<kBpp>(out + kBpp * x, packed);
        if (x > 0) {
            StorePixel<kBpp>(outBelow + kBpp * (x - 1), _mm_srli_si128(packed, 4));
        } else {
            result = _mm_and_si128(result, lowHalf);  // the row below starts from zeros
        }
    }
#endif
}

#if defined(__x86_64__)
// Four rows of 3- or 4-byte pixels filtered with Paeth, each one pixel behind the row above it, in
// the four quarters of AVX2 registers: as UnfilterPaethPair, with twice the rows per step.
// The registers of UnfilterPaethFourAvx2 from step to step.
struct PaethFour {
    __m256i result;  // quarter k: row k, pixel x - 1 - k
    __m256i above;   // the last step's upper pixels

    // One step: each row's next pixel from its filtered bytes, given the new upper pixel of the
    // first row (the other rows' upper pixels are the rows above's last results).
    __attribute__((target("avx2"))) void Step(__m128i filtered, int32_t up) {
        Advance(filtered, _mm256_cvtepu8_epi16(_mm_cvtsi32_si128(up)));
    }

    // The same step for the four rows below those of `upper`, whose last row's last result is
    // the first row's upper pixel here; before `upper` takes its own step.
    __attribute__((target("avx2"))) void StepBelow(__m128i filtered, const PaethFour& upper) {
        Advance(filtered, _mm256_permute4x64_epi64(upper.result, _MM_SHUFFLE(3, 3, 3, 3)));
    }

    // All four rows not started yet.
    __attribute__((target("avx2"))) void Clear() { result = _mm256_setzero_si256(); }

    // upperFirst: the first row's upper pixel in its lowest quarter.
    __attribute__((target("avx2"))) void Advance(__m128i filtered, __m256i upperFirst) {
        const __m256i a = result;
        const __m256i b = _mm256_blend_epi32(
            _mm256_permute4x64_epi64(result, _MM_SHUFFLE(2, 1, 0, 0)), upperFirst, 0x03);
        const __m256i c = above;
        const __m256i bc = _mm256_sub_epi16(b, c);
        const __m256i ac = _mm256_sub_epi16(a, c);
        const __m256i pa = _mm256_abs_epi16(bc);
        const __m256i pb = _mm256_abs_epi16(ac);
        const __m256i pc = _mm256_abs_epi16(_mm256_add_epi16(ac, bc));
        // b where pb <= pc, else c; then a where pa is the smallest of the three.
        const __m256i bOrC = _mm256_blendv_epi8(b, c, _mm256_cmpgt_epi16(pb, pc));
        const __m256i predicted =
            _mm256_blendv_epi8(a, bOrC, _mm256_cmpgt_epi16(pa, _mm256_min_epi16(pb, pc)));
        result = _mm256_and_si256(_mm256_add_epi16(_mm256_cvtepu8_epi16(filtered), predicted),
                                  _mm256_set1_epi16(0xFF));
        above = b;
    }

    // Before step 3, rows that have not started yet stay at zero: their left and upper-left
    // pixels when they start.
    __attribute__((target("avx2"))) void KeepStarted(size_t x) {
        alignas(32) static constexpr int64_t kStarted[3][4] = {
            {-1, 0, 0, 0}, {-1, -1, 0, 0}, {-1, -1, -1, 0}};
        result = _mm256_and_si256(result,
                                  _mm256_load_si256(reinterpret_cast<const __m256i*>(kStarted[x])));
    }

    // The four pixels of the last step as bytes, row k's at index k.
    __attribute__((target("avx2"))) void Pixels(int32_t (&done)[4]) const {
        const __m256i packed = _mm256_packus_epi16(result, result);
        done[0] = _mm256_extract_epi32(packed, 0);
        done[1] = _mm256_extract_epi32(packed, 1);
        done[2] = _mm256_extract_epi32(packed, 4);
        done[3] = _mm256_extract_epi32(packed, 5);
    }
};

template <size_t kBpp>
__attribute__((target("avx2"))) void UnfilterPaethFourAvx2(const uint8_t* const in[4],
                                                           const uint8_t* prev,
                                                           uint8_t* const out[4], size_t length) {
    PaethFour chain{_mm256_setzero_si256(), _mm256_setzero_si256()};
    const size_t pixels = length / kBpp;
    int32_t done[4];
    // The first and last three steps, where some rows have not started or have ended.
    auto edgeStep = [&](size_t x) {
        int32_t samples[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < 4; ++k) {
            if (x >= k && x - k < pixels) samples[k] = LoadBytes<kBpp>(in[k] + kBpp * (x - k));
        }
        chain.Step(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples)),
                   x < pixels ? LoadBytes<kBpp>(prev + kBpp * x) : 0);
        if (x < 3) chain.KeepStarted(x);
        chain.Pixels(done);
        for (size_t k = 0; k < 4; ++k) {
            if (x >= k && x - k < pixels) std::memcpy(out[k] + kBpp * (x - k), &done[k], kBpp);
        }
    };
    size_t x = 0;
    for (; x < 3 && x < pixels + 3; ++x) edgeStep(x);
    for (; x < pixels; ++x) {
        chain.Step(_mm_setr_epi32(LoadBytes<kBpp>(in[0] + kBpp * x),
                                  LoadBytes<kBpp>(in[1] + kBpp * (x - 1)),
                                  LoadBytes<kBpp>(in[2] + kBpp * (x - 2)),
                                  LoadBytes<kBpp>(in[3] + kBpp * (x - 3))),
                   LoadBytes<kBpp>(prev + kBpp * x));
        chain.Pixels(done);
        std::memcpy(out[0] + kBpp * x, &done[0], kBpp);
        std::memcpy(out[1] + kBpp * (x - 1), &done[1], kBpp);
        std::memcpy(out[2] + kBpp * (x - 2), &done[2], kBpp);
        std::memcpy(out[3] + kBpp * (x - 3), &done[3], kBpp);
    }
    for (; x < pixels + 3; ++x) edgeStep(x);
}

// Eight rows of 3- or 4-byte pixels filtered with Paeth: two chains of four rows, the lower
// one four pixels behind the upper one's first row. Each step of the two depends only on
// their own last steps, so the processor runs them side by side.
template <size_t kBpp>
__attribute__((target("avx2"))) void UnfilterPaethEightAvx2(const uint8_t* const in[8],
                                                            const uint8_t* prev,
                                                            uint8_t* const out[8], size_t length) {
    PaethFour top{_mm256_setzero_si256(), _mm256_setzero_si256()};
    PaethFour bottom{_mm256_setzero_si256(), _mm256_setzero_si256()};
    const size_t pixels = length / kBpp;
    int32_t done[8];
    auto pixelsOf = [&done](const PaethFour& chain, size_t first) {
        int32_t four[4];
        chain.Pixels(four);
        std::memcpy(done + first, four, sizeof four);
    };
    // The first and last seven steps, where some rows have not started or have ended.
    auto edgeStep = [&](size_t x) {
        int32_t samples[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (size_t k = 0; k < 8; ++k) {
            if (x >= k && x - k < pixels) samples[k] = LoadBytes<kBpp>(in[k] + kBpp * (x - k));
        }
        bottom.StepBelow(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + 4)), top);
        top.Step(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples)),
                 x < pixels ? LoadBytes<kBpp>(prev + kBpp * x) : 0);
        if (x < 3) top.KeepStarted(x);
        if (x < 4) {
            bottom.Clear();
        } else if (x < 7) {
            bottom.KeepStarted(x - 4);
        }
        pixelsOf(top, 0);
        pixelsOf(bottom, 4);
        for (size_t k = 0; k < 8; ++k) {
            if (x >= k && x - k < pixels) std::memcpy(out[k] + kBpp * (x - k), &done[k], kBpp);
        }
    };
    size_t x = 0;
    for (; x < 7 && x < pixels + 7; ++x) edgeStep(x);
    for (; x < pixels; ++x) {
        bottom.StepBelow(_mm_setr_epi32(LoadBytes<kBpp>(in[4] + kBpp * (x - 4)),
                                        LoadBytes<kBpp>(in[5] + kBpp * (x - 5)),
                                        LoadBytes<kBpp>(in[6] + kBpp * (x - 6)),
                                        LoadBytes<kBpp>(in[7] + kBpp * (x - 7))),
                         top);
        top.Step(_mm_setr_epi32(LoadBytes<kBpp>(in[0] + kBpp * x),
                                LoadBytes<kBpp>(in[1] + kBpp * (x - 1)),
                                LoadBytes<kBpp>(in[2] + kBpp * (x - 2)),
                                LoadBytes<kBpp>(in[3] + kBpp * (x - 3))),
                 LoadBytes<kBpp>(prev + kBpp * x));
        pixelsOf(top, 0);
        pixelsOf(bottom, 4);
        for (size_t k = 0; k < 8; ++k) std::memcpy(out[k] + kBpp * (x - k), &done[k], kBpp);
    }
    for (; x < pixels + 7; ++x) edgeStep(x);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Unfilters, from the row whose filter type byte in points to, the rows the kernels above take
// together: eight, four or two rows of 3- or 4-byte pixels all filtered with Paeth. Returns how
// many rows it did, 0 when the next rows are not such. out may be in + 1 (unfiltering in place).
uint32_t UnfilterPaethRows(const uint8_t* in, size_t inStride, const uint8_t* prev, uint8_t* out,
                           size_t outStride, size_t rowBytes, size_t bpp, uint32_t rowsLeft) {
    if (bpp != 3 && bpp != 4) return 0;
    uint32_t run = 0;
    while (run < 8 && run < rowsLeft && in[run * inStride] == 4) ++run;
#if defined(__x86_64__)
    if (run == 8 && HasAvx2()) {
        const uint8_t* rowsIn[8];
        uint8_t* rowsOut[8];
        for (size_t k = 0; k < 8; ++k) {
            rowsIn[k] = in + k * inStride + 1;
            rowsOut[k] = out + k * outStride;
        }
        if (bpp == 4) {
            UnfilterPaethEightAvx2<4>(rowsIn, prev, rowsOut, rowBytes);
        } else {
            UnfilterPaethEightAvx2<3>(rowsIn, prev, rowsOut, rowBytes);
        }
        return 8;
    }
    if (run >= 4 && HasAvx2()) {
        const uint8_t* const rowsIn[4] = {in + 1, in + inStride + 1, in + 2 * inStride + 1,
                                          in + 3 * inStride + 1};
        uint8_t* const rowsOut[4] = {out, out + outStride, out + 2 * outStride,
                                     out + 3 * outStride};
        if (bpp == 4) {
            UnfilterPaethFourAvx2<4>(rowsIn, prev, rowsOut, rowBytes);
        } else {
            UnfilterPaethFourAvx2<3>(rowsIn, prev, rowsOut, rowBytes);
        }
        return 4;
    }
#endif
    if (run < 2) return 0;
    if (bpp == 4) {
        UnfilterPaethPair<4>(in + 1, in + inStride + 1, prev, out, out + outStride, rowBytes);
    } else {
        UnfilterPaethPair<3>(in + 1, in + inStride + 1, prev, out, out + outStride, rowBytes);
    }
    return 2;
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
