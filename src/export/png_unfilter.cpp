#include "export/png_unfilter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace picon {

namespace {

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

    // The four pixels of the last step as bytes, row k's in 32-bit element k.
    __attribute__((target("avx2"))) __m128i Packed() const {
        const __m256i packed = _mm256_packus_epi16(result, result);
        return _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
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

// Four rows of four 32-bit elements become four columns: element k of result j is element j
// of row k. Four pixels of each of four rows, each row one pixel behind the one above, become
// the four steps' pixels of a chain, and the chain's four steps become four pixels of each row.
inline void Transpose4(__m128i& r0, __m128i& r1, __m128i& r2, __m128i& r3) {
    const __m128i t0 = _mm_unpacklo_epi32(r0, r1);
    const __m128i t1 = _mm_unpacklo_epi32(r2, r3);
    const __m128i t2 = _mm_unpackhi_epi32(r0, r1);
    const __m128i t3 = _mm_unpackhi_epi32(r2, r3);
    r0 = _mm_unpacklo_epi64(t0, t1);
    r1 = _mm_unpackhi_epi64(t0, t1);
    r2 = _mm_unpacklo_epi64(t2, t3);
    r3 = _mm_unpackhi_epi64(t2, t3);
}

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
    if constexpr (kBpp == 4) {
        // Four steps at a time: each row's four pixels loaded and stored whole, turned between
        // rows and steps by transposes, instead of one scalar load and store per row and step.
        // A row's pixels are stored after they are loaded, so unfiltering in place holds.
        for (; x + 4 <= pixels; x += 4) {
            __m128i rows[8];
            for (size_t k = 0; k < 8; ++k) {
                rows[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in[k] + 4 * (x - k)));
            }
            Transpose4(rows[0], rows[1], rows[2], rows[3]);
            Transpose4(rows[4], rows[5], rows[6], rows[7]);
            const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + 4 * x));
            __m128i steps[8];
            bottom.StepBelow(rows[4], top);
            top.Step(rows[0], _mm_cvtsi128_si32(up));
            steps[0] = top.Packed();
            steps[4] = bottom.Packed();
            bottom.StepBelow(rows[5], top);
            top.Step(rows[1], _mm_extract_epi32(up, 1));
            steps[1] = top.Packed();
            steps[5] = bottom.Packed();
            bottom.StepBelow(rows[6], top);
            top.Step(rows[2], _mm_extract_epi32(up, 2));
            steps[2] = top.Packed();
            steps[6] = bottom.Packed();
            bottom.StepBelow(rows[7], top);
            top.Step(rows[3], _mm_extract_epi32(up, 3));
            steps[3] = top.Packed();
            steps[7] = bottom.Packed();
            Transpose4(steps[0], steps[1], steps[2], steps[3]);
            Transpose4(steps[4], steps[5], steps[6], steps[7]);
            for (size_t k = 0; k < 8; ++k) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out[k] + 4 * (x - k)), steps[k]);
            }
        }
    }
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

// The Paeth choice as PaethFour makes it, on 16-bit lanes of one 128-bit register: absolute
// values and blends, fewer steps than SSE2's masks in the chain each pixel waits on.
__attribute__((target("avx2"))) inline __m128i PaethPredictedAvx2(__m128i a, __m128i b, __m128i c) {
    const __m128i bc = _mm_sub_epi16(b, c);
    const __m128i ac = _mm_sub_epi16(a, c);
    const __m128i pa = _mm_abs_epi16(bc);
    const __m128i pb = _mm_abs_epi16(ac);
    const __m128i pc = _mm_abs_epi16(_mm_add_epi16(ac, bc));
    const __m128i bOrC = _mm_blendv_epi8(b, c, _mm_cmpgt_epi16(pb, pc));
    return _mm_blendv_epi8(a, bOrC, _mm_cmpgt_epi16(pa, _mm_min_epi16(pb, pc)));
}

// A pixel's bytes in 16-bit lanes.
__attribute__((target("avx2"))) inline __m128i WidePixel(int32_t pixel) {
    return _mm_cvtepu8_epi16(_mm_cvtsi32_si128(pixel));
}

// A lone Paeth row: the left pixel stays in 16-bit lanes from step to step, so packing it
// for the store is off the chain.
template <size_t kBpp>
__attribute__((target("avx2"))) void UnfilterPaethPixelsAvx2(const uint8_t* in, const uint8_t* prev,
                                                             uint8_t* out, size_t length) {
    const __m128i bytes = _mm_set1_epi16(0xFF);
    __m128i a = _mm_setzero_si128();
    __m128i c = a;
    for (size_t i = 0; i < length; i += kBpp) {
        const __m128i b = WidePixel(LoadBytes<kBpp>(prev + i));
        a = _mm_and_si128(
            _mm_add_epi16(WidePixel(LoadBytes<kBpp>(in + i)), PaethPredictedAvx2(a, b, c)), bytes);
        const int32_t value = _mm_cvtsi128_si32(_mm_packus_epi16(a, a));
        std::memcpy(out + i, &value, kBpp);
        c = b;
    }
}

// Two Paeth rows, the second one pixel behind the first, as UnfilterPaethPair takes them.
template <size_t kBpp>
__attribute__((target("avx2"))) void UnfilterPaethPairAvx2(const uint8_t* in,
                                                           const uint8_t* inBelow,
                                                           const uint8_t* prev, uint8_t* out,
                                                           uint8_t* outBelow, size_t length) {
    const __m128i bytes = _mm_set1_epi16(0xFF);
    const __m128i lowHalf = _mm_set_epi32(0, 0, -1, -1);
    const size_t pixels = length / kBpp;
    __m128i result = _mm_setzero_si128();  // low: row pixel x - 1; high: row below, x - 2
    __m128i above = result;                // the last step's upper pixels
    for (size_t x = 0; x <= pixels; ++x) {
        const int32_t first = x < pixels ? LoadBytes<kBpp>(in + kBpp * x) : 0;
        const int32_t second = x > 0 ? LoadBytes<kBpp>(inBelow + kBpp * (x - 1)) : 0;
        const int32_t up = x < pixels ? LoadBytes<kBpp>(prev + kBpp * x) : 0;
        const __m128i b = _mm_unpacklo_epi64(WidePixel(up), result);
        const __m128i filtered = _mm_cvtepu8_epi16(
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(first), _mm_cvtsi32_si128(second)));
        result =
            _mm_and_si128(_mm_add_epi16(filtered, PaethPredictedAvx2(result, b, above)), bytes);
        above = b;
        const __m128i packed = _mm_packus_epi16(result, result);
        if (x < pixels) {
            const int32_t value = _mm_cvtsi128_si32(packed);
            std::memcpy(out + kBpp * x, &value, kBpp);
        }
        if (x > 0) {
            const int32_t value = _mm_extract_epi32(packed, 1);
            std::memcpy(outBelow + kBpp * (x - 1), &value, kBpp);
        } else {
            result = _mm_and_si128(result, lowHalf);  // the row below starts from zeros
        }
    }
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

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
#if defined(__x86_64__)
            if (HasAvx2() && bpp == 4)
                return UnfilterPaethPixelsAvx2<4>(in, prev, out, length), true;
            if (HasAvx2() && bpp == 3)
                return UnfilterPaethPixelsAvx2<3>(in, prev, out, length), true;
#endif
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
#if defined(__x86_64__)
    if (HasAvx2()) {
        if (bpp == 4) {
            UnfilterPaethPairAvx2<4>(in + 1, in + inStride + 1, prev, out, out + outStride,
                                     rowBytes);
        } else {
            UnfilterPaethPairAvx2<3>(in + 1, in + inStride + 1, prev, out, out + outStride,
                                     rowBytes);
        }
        return 2;
    }
#endif
    if (bpp == 4) {
        UnfilterPaethPair<4>(in + 1, in + inStride + 1, prev, out, out + outStride, rowBytes);
    } else {
        UnfilterPaethPair<3>(in + 1, in + inStride + 1, prev, out, out + outStride, rowBytes);
    }
    return 2;
}

}  // namespace picon
