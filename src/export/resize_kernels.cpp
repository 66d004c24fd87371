/*
 * Scales RGBA rows by area averaging, in three passes over floats. AreaTaps turns a pair of
 * lengths into source positions and weights, and CachedResizeTaps keeps the results for recent
 * sizes. PremultiplyRow then weights a source row's colours by alpha, SumRows blends several such
 * rows into one, and AverageRowAcross blends that row's pixels, divides the alpha out again and
 * writes bytes. Each pass runs the widest SIMD form it can, which reports how far from the left it
 * got, and a plain loop finishes the row. The forms of a pass do the same operations in the same
 * order, since the rounding of floats depends on it.
 */
#include "export/resize_kernels.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "fileio/thread_object.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The AVX2 code relies on the per-function target attribute and __builtin_cpu_supports, both GCC
// and Clang features. With them the file builds for a baseline x86-64 and the choice is made when
// the program runs.
#define PICON_AVX2_KERNELS 1
#include <immintrin.h>
#endif

namespace picon {

// Gives every target pixel the same number of taps, the largest any of them needs, so the kernels
// can run fixed-length loops. For source 3 and target 2, target pixel 0 spans [0, 3) and source
// pixels span [0, 2), [2, 4) and [4, 6): its weights are 2/3 and 1/3 from source pixel 0, and
// pixel 1 gets 1/3 and 2/3 from source pixel 1. Source must be at least 1, as the weights are
// divided by it.
AxisTaps AreaTaps(int32_t source, int32_t target) {
    // Positions in units of 1/target source pixels: target pixel t spans
    // [t * source, (t + 1) * source), source pixel i spans [i * target, (i + 1) * target).
    const int64_t s = source;
    const int64_t n = target;
    // Both are 64-bit divisions, as t * s can exceed 32 bits. The span's end is exclusive, hence
    // the - 1 in lastCovered: with source 4 and target 2, pixel 0 ends at 4, exactly where source
    // pixel 2 begins, and 3 / 2 = 1 leaves that pixel out.
    auto firstCovered = [&](int64_t t) { return t * s / n; };
    auto lastCovered = [&](int64_t t) { return ((t + 1) * s - 1) / n; };
    int64_t taps = 1;
    // The count differs between target pixels: source 5 and target 3 cover 2, 3 and 2 source
    // pixels, so taps becomes 3. It cannot exceed the source length, as the last target pixel ends
    // at source pixel s - 1.
    for (int64_t t = 0; t < n; ++t) taps = std::max(taps, lastCovered(t) - firstCovered(t) + 1);

    AxisTaps axis;
    axis.taps = static_cast<int32_t>(taps);
    axis.first.resize(target);
    // Zero is the weight of the taps a pixel does not need, so the kernels can add them without
    // changing the result.
    axis.weights.assign(static_cast<size_t>(n * taps), 0.0f);
    for (int64_t t = 0; t < n; ++t) {
        const int64_t begin = t * s;
        const int64_t end = begin + s;
        // With source 5 and target 3 the last pixel covers source pixels 3 and 4 but has 3 taps;
        // starting at 3 it would read pixel 5, past the row. It starts at 5 - 3 = 2 instead, and
        // its weights become 0, 2/5, 3/5. The starts still never decrease, which ResizeArea's ring
        // of rows depends on.
        const int64_t start = std::min(firstCovered(t), s - taps);  // taps stay in the picture
        axis.first[t] = static_cast<int32_t>(start);
        for (int64_t i = firstCovered(t); i <= lastCovered(t); ++i) {
            // The length of the overlap of the two spans. Over one target pixel the overlaps add
            // up to s, so the weights add up to 1 apart from float rounding.
            const int64_t covered = std::min(end, (i + 1) * n) - std::max(begin, i * n);
            axis.weights[static_cast<size_t>(t * taps + i - start)] =
                static_cast<float>(static_cast<double>(covered) / s);
        }
    }
    // A second layout of the same weights for the AVX2 form, which sums pixels t and t + 4 in one
    // register: for each tap, four copies of the weight of t, then four of t + 4. Only whole
    // groups of eight have it; for a target of 20, pixels 16 to 19 have their weights in
    // axis.weights alone.
    const int64_t groups = n / 8;
    axis.pairedWeights.resize(static_cast<size_t>(groups * 4 * taps * 8));
    float* paired = axis.pairedWeights.data();
    for (int64_t g = 0; g < groups; ++g) {
        for (int64_t j = 0; j < 4; ++j) {
            const float* low = axis.weights.data() + (g * 8 + j) * taps;
            // The same tap of the pixel four further on, as each pixel's weights take taps floats.
            const float* high = low + 4 * taps;
            for (int64_t k = 0; k < taps; ++k, paired += 8) {
                std::fill_n(paired, 4, low[k]);
                std::fill_n(paired + 4, 4, high[k]);
            }
        }
    }
    return axis;
}

// Returns a reference into the cache, not a copy. It holds until the entry is overwritten, which
// the eighth miss after the one that filled it does, so callers should not keep it across many
// other sizes.
const ResizeTaps& CachedResizeTaps(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                                   int32_t targetHeight) {
    struct Entry {
        int32_t sizes[4] = {0, 0, 0, 0};
        ResizeTaps taps;
    };
    // A handful of sizes, replaced in turn: a pack rarely mixes more, and a lookup stays a
    // short walk.
    struct Cache {
        Entry entries[8];
        // Only the first used entries are searched, so the zero sizes of an unfilled one cannot
        // match. next is the entry the following miss overwrites, the oldest filled one once all
        // are in use; a hit does not change that order.
        size_t used = 0;
        size_t next = 0;
    };
    const int32_t sizes[4] = {sourceWidth, sourceHeight, targetWidth, targetHeight};
    Cache& cache = ThreadObject<Cache>();
    for (size_t i = 0; i < cache.used; ++i) {
        Entry& entry = cache.entries[i];
        // All four sizes must match in order, since across depends on the widths and down on the
        // heights.
        if (std::equal(sizes, sizes + 4, entry.sizes)) return entry.taps;
    }
    Entry& entry = cache.entries[cache.next];
    cache.next = (cache.next + 1) % std::size(cache.entries);
    cache.used = std::min(cache.used + 1, std::size(cache.entries));
    std::copy(sizes, sizes + 4, entry.sizes);
    entry.taps.across = AreaTaps(sourceWidth, targetWidth);
    entry.taps.down = AreaTaps(sourceHeight, targetHeight);
    return entry.taps;
}

// ---- source rows weighted by alpha --------------------------------------------------------

void PremultiplyRowPlain(const uint8_t* in, int32_t from, int32_t width, float* out) {
    in += 4 * static_cast<size_t>(from);
    // from counts pixels, while in and out point to the start of the whole row, so a SIMD form's
    // return value can be passed on directly.
    out += 4 * static_cast<size_t>(from);
    for (int32_t x = from; x < width; ++x, in += 4, out += 4) {
        const unsigned a = in[3];
        // Alpha stays unweighted so that AverageRowAcross can divide by its average. A pixel of
        // 200, 100, 0 with alpha 128 becomes 25600, 12800, 0, 128. The largest product, 255 * 255
        // = 65025, is exact in a float.
        out[0] = static_cast<float>(in[0] * a);
        out[1] = static_cast<float>(in[1] * a);
        out[2] = static_cast<float>(in[2] * a);
        out[3] = static_cast<float>(a);
    }
}

#ifdef __SSE2__
// Four pixels per step: colour times alpha as 16-bit products, alpha times one.
int32_t PremultiplyRowSse2(const uint8_t* in, int32_t width, float* out) {
    const __m128i zero = _mm_setzero_si128();
    // The arguments run from the highest lane down, so the zeros fall on lanes 3 and 7, the alphas
    // of the two pixels. Together with alphaOne this puts 1 there, and the multiplication by alpha
    // leaves alpha itself.
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaOne = _mm_set_epi16(1, 0, 0, 0, 1, 0, 0, 0);
    auto weighted = [&](__m128i pixels) {  // two pixels in 16-bit lanes
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xFF), 0xFF);
        // mullo keeps the low 16 bits of each product, which is all of it, as 65025 still fits
        // unsigned. The caller must widen the lanes with zeros: a sign extension would turn
        // products from 32768 up negative.
        return _mm_mullo_epi16(_mm_or_si128(_mm_and_si128(pixels, colourLanes), alphaOne), alpha);
    };
    int32_t x = 0;
    for (; x + 4 <= width; x += 4, in += 16, out += 16) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i low = weighted(_mm_unpacklo_epi8(pixels, zero));
        const __m128i high = weighted(_mm_unpackhi_epi8(pixels, zero));
        _mm_storeu_ps(out, _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero)));
        _mm_storeu_ps(out + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero)));
        _mm_storeu_ps(out + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero)));
        _mm_storeu_ps(out + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero)));
    }
    return x;
}
#else
// A stub that reports no pixels done leaves the whole row to the next form, so the callers need no
// conditions of their own.
int32_t PremultiplyRowSse2(const uint8_t*, int32_t, float*) { return 0; }
#endif

#ifdef PICON_AVX2_KERNELS
namespace {

// Colour times alpha and alpha of two pixels, as floats: the products are integers below
// 2^24, so the float product is exact.
__attribute__((target("avx2"))) inline __m256 WeightedPairAvx2(__m128i twoPixels) {
    const __m256 pixels = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(twoPixels));
    const __m256 alpha = _mm256_permute_ps(pixels, 0xFF);
    // Mask 0x88 picks elements 3 and 7, the alphas, from the ones, so that alpha is multiplied by
    // one and comes out unchanged.
    const __m256 colour = _mm256_blend_ps(pixels, _mm256_set1_ps(1.0f), 0x88);
    return _mm256_mul_ps(colour, alpha);
}

// Holds AVX2 instructions whatever the processor, so it may be called only after HasAvx2Kernels
// has returned true, as PremultiplyRowAvx2 does. The same goes for the other Unchecked functions.
__attribute__((target("avx2"))) int32_t PremultiplyRowAvx2Unchecked(const uint8_t* in,
                                                                    int32_t width, float* out) {
    int32_t x = 0;
    for (; x + 4 <= width; x += 4, in += 16, out += 16) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        _mm256_storeu_ps(out, WeightedPairAvx2(pixels));
        // The widening takes only the low 8 bytes, so the upper two pixels are shifted down first.
        _mm256_storeu_ps(out + 8, WeightedPairAvx2(_mm_srli_si128(pixels, 8)));
    }
    return x;
}

// value i of the sums for `taps` rows; the first product starts the sum, as 0 + p is p.
__attribute__((target("avx2"))) size_t SumRowsAvx2Unchecked(const float* const* rows,
                                                            const float* w, int32_t taps,
                                                            size_t count, float* sum) {
    size_t i = 0;
    // count is in floats, four to a pixel. A row of 7 pixels has 28: this loop does 16, the next
    // one 8, and SumRowsPlain the last 4.
    for (; i + 16 <= count; i += 16) {
        // Row 0 is read before the loop over the others, so taps must be at least 1; AreaTaps
        // gives no less.
        const __m256 w0 = _mm256_set1_ps(w[0]);
        __m256 first = _mm256_mul_ps(w0, _mm256_loadu_ps(rows[0] + i));
        __m256 second = _mm256_mul_ps(w0, _mm256_loadu_ps(rows[0] + i + 8));
        for (int32_t k = 1; k < taps; ++k) {
            const __m256 weight = _mm256_set1_ps(w[k]);
            // Multiply and add stay separate and the rows go in order of k, as in SumRowsPlain.
            // Adding them in another order could round differently and make the output depend on
            // the processor.
            first = _mm256_add_ps(first, _mm256_mul_ps(weight, _mm256_loadu_ps(rows[k] + i)));
            second = _mm256_add_ps(second, _mm256_mul_ps(weight, _mm256_loadu_ps(rows[k] + i + 8)));
        }
        _mm256_storeu_ps(sum + i, first);
        _mm256_storeu_ps(sum + i + 8, second);
    }
    for (; i + 8 <= count; i += 8) {
        __m256 total = _mm256_mul_ps(_mm256_set1_ps(w[0]), _mm256_loadu_ps(rows[0] + i));
        for (int32_t k = 1; k < taps; ++k) {
            total = _mm256_add_ps(
                total, _mm256_mul_ps(_mm256_set1_ps(w[k]), _mm256_loadu_ps(rows[k] + i)));
        }
        _mm256_storeu_ps(sum + i, total);
    }
    return i;
}

}  // namespace

int32_t PremultiplyRowAvx2(const uint8_t* in, int32_t width, float* out) {
    if (!HasAvx2Kernels()) return 0;
    return PremultiplyRowAvx2Unchecked(in, width, out);
}

size_t SumRowsAvx2(const float* const* rows, const float* w, int32_t taps, size_t count,
                   float* sum) {
    if (!HasAvx2Kernels()) return 0;
    return SumRowsAvx2Unchecked(rows, w, taps, count, sum);
}
#else
int32_t PremultiplyRowAvx2(const uint8_t*, int32_t, float*) { return 0; }
size_t SumRowsAvx2(const float* const*, const float*, int32_t, size_t, float*) { return 0; }
#endif

void PremultiplyRow(const uint8_t* in, int32_t width, float* out) {
    int32_t x = PremultiplyRowAvx2(in, width, out);
    // Zero means either no AVX2 or fewer than four pixels. In the second case the SSE2 form also
    // returns 0 and the plain loop does the row; for 7 pixels a SIMD form does 4 and the plain
    // loop 3.
    if (x == 0) x = PremultiplyRowSse2(in, width, out);
    PremultiplyRowPlain(in, x, width, out);
}

// ---- sums down the source rows ------------------------------------------------------------

void SumRowsPlain(const float* const* rows, const float* w, int32_t taps, size_t from, size_t count,
                  float* sum) {
    for (size_t i = from; i < count; ++i) {
        float total = 0;
        for (int32_t k = 0; k < taps; ++k) total += w[k] * rows[k][i];
        sum[i] = total;
    }
}

#ifdef __SSE2__
size_t SumRowsSse2(const float* const* rows, const float* w, int32_t taps, size_t count,
                   float* sum) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128 w0 = _mm_set1_ps(w[0]);
        __m128 first = _mm_mul_ps(w0, _mm_loadu_ps(rows[0] + i));
        __m128 second = _mm_mul_ps(w0, _mm_loadu_ps(rows[0] + i + 4));
        for (int32_t k = 1; k < taps; ++k) {
            const __m128 weight = _mm_set1_ps(w[k]);
            first = _mm_add_ps(first, _mm_mul_ps(weight, _mm_loadu_ps(rows[k] + i)));
            second = _mm_add_ps(second, _mm_mul_ps(weight, _mm_loadu_ps(rows[k] + i + 4)));
        }
        _mm_storeu_ps(sum + i, first);
        _mm_storeu_ps(sum + i + 4, second);
    }
    return i;
}
#else
size_t SumRowsSse2(const float* const*, const float*, int32_t, size_t, float*) { return 0; }
#endif

void SumRows(const float* const* rows, const float* w, int32_t taps, size_t count, float* sum) {
    size_t i = SumRowsAvx2(rows, w, taps, count, sum);
    // Tried only when the AVX2 form did nothing. After it at most 7 values are left, fewer than
    // one SSE2 step.
    if (i == 0) i = SumRowsSse2(rows, w, taps, count, sum);
    SumRowsPlain(rows, w, taps, i, count, sum);
}

// ---- averages across a row of sums --------------------------------------------------------

void AverageRowAcrossPlain(const float* sum, const AxisTaps& across, int32_t from, int32_t newWidth,
                           uint8_t* out) {
    // Values are never negative here, so adding a half and truncating rounds to nearest.
    auto toByte = [](float value) { return static_cast<uint8_t>(std::min(value + 0.5f, 255.0f)); };
    // Here from counts target pixels, so only out moves by it; the place in sum comes from
    // across.first for each pixel.
    out += 4 * static_cast<size_t>(from);
    for (int32_t x = from; x < newWidth; ++x, out += 4) {
        const float* px = sum + static_cast<size_t>(across.first[x]) * 4;
        const float* w = across.weights.data() + static_cast<size_t>(x) * across.taps;
        float r = 0, g = 0, b = 0, a = 0;
        // The colour sums hold colour times alpha. Two source pixels of weight 1/2, one opaque
        // with red 200 and one transparent, give r = 0.5 * 200 * 255 = 25500 and a = 127.5: red
        // comes out as 200, not darkened by the transparent pixel, and alpha as 128.
        for (int32_t k = 0; k < across.taps; ++k, px += 4) {
            r += w[k] * px[0];
            g += w[k] * px[1];
            b += w[k] * px[2];
            a += w[k] * px[3];
        }
        out[0] = out[1] = out[2] = 0;
        // A wholly transparent pixel would divide by zero; it keeps the zero colour set above.
        if (a > 0.0f) {
            // The SIMD forms multiply by the reciprocal too; dividing each colour directly could
            // round differently from them.
            const float unweight = 1.0f / a;
            out[0] = toByte(r * unweight);
            out[1] = toByte(g * unweight);
            out[2] = toByte(b * unweight);
        }
        out[3] = toByte(a);
    }
}

#ifdef __SSE2__
namespace {

// Four pixels per step from pixel `from` on; returns where it stopped.
int32_t AverageRowAcrossSse2From(const float* sum, const AxisTaps& across, int32_t from,
                                 int32_t newWidth, uint8_t* out) {
    // The four sums of one target pixel, red to alpha, in one register: each source pixel is four
    // floats, so one weight serves a whole load.
    auto total = [&](int32_t t) {
        const float* px = sum + static_cast<size_t>(across.first[t]) * 4;
        const float* w = across.weights.data() + static_cast<size_t>(t) * across.taps;
        __m128 value = _mm_mul_ps(_mm_set1_ps(w[0]), _mm_loadu_ps(px));
        for (int32_t k = 1; k < across.taps; ++k) {
            value = _mm_add_ps(value, _mm_mul_ps(_mm_set1_ps(w[k]), _mm_loadu_ps(px + 4 * k)));
        }
        return value;
    };
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 top = _mm_set1_ps(255.0f);
    int32_t x = from;
    out += 4 * static_cast<size_t>(from);
    for (; x + 4 <= newWidth; x += 4, out += 16) {
        // Until the transpose each of these holds one whole pixel, not one channel; the names
        // become true after it.
        __m128 red = total(x);
        __m128 green = total(x + 1);
        __m128 blue = total(x + 2);
        __m128 alpha = total(x + 3);
        _MM_TRANSPOSE4_PS(red, green, blue, alpha);  // now four pixels' reds, greens, ...
        // Where alpha is 0 the division gives infinity, and the mask turns that into 0, so the
        // colours come out as 0 like in the plain form.
        const __m128 unweight =
            _mm_and_ps(_mm_cmpgt_ps(alpha, _mm_setzero_ps()), _mm_div_ps(_mm_set1_ps(1.0f), alpha));
        auto round = [&](__m128 v) {
            // The limit is applied before the conversion, as in the plain form; weights that add
            // up to slightly over 1 can push a full value above 255.
            return _mm_cvttps_epi32(_mm_min_ps(_mm_add_ps(v, half), top));
        };
        const __m128i r = round(_mm_mul_ps(red, unweight));
        const __m128i g = round(_mm_mul_ps(green, unweight));
        const __m128i b = round(_mm_mul_ps(blue, unweight));
        const __m128i a = round(alpha);
        // Planes of red, blue, green, alpha bytes, then interleaved into pixels.
        const __m128i planes = _mm_packus_epi16(_mm_packs_epi32(r, b), _mm_packs_epi32(g, a));
        // Red is packed beside blue, not green, so that two interleaves suffice: joining the
        // halves by bytes gives four red-green pairs and then four blue-alpha pairs, and joining
        // those halves by 16-bit units gives whole pixels.
        const __m128i pairs = _mm_unpacklo_epi8(planes, _mm_srli_si128(planes, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_unpacklo_epi16(pairs, _mm_srli_si128(pairs, 8)));
    }
    return x;
}

}  // namespace

int32_t AverageRowAcrossSse2(const float* sum, const AxisTaps& across, int32_t newWidth,
                             uint8_t* out) {
    return AverageRowAcrossSse2From(sum, across, 0, newWidth, out);
}
#else
int32_t AverageRowAcrossSse2(const float*, const AxisTaps&, int32_t, uint8_t*) { return 0; }
#endif

#ifdef PICON_AVX2_KERNELS
namespace {

// Target pixels t and t + 4 summed across, one in each 128-bit half; `paired` holds their
// weights (AxisTaps::pairedWeights). kTaps is the taps per pixel when it is known to the
// compiler, which then unrolls the loop, or 0.
template <int32_t kTaps>
__attribute__((target("avx2"))) inline __m256 TotalPairAvx2(const float* sum,
                                                            const AxisTaps& across, int32_t t,
                                                            const float* paired) {
    // A fixed kTaps must equal across.taps, because the layout of paired follows the latter; the
    // switch in AverageRowAcrossAvx2 sees to that.
    const int32_t taps = kTaps > 0 ? kTaps : across.taps;
    const float* low = sum + static_cast<size_t>(across.first[t]) * 4;
    const float* high = sum + static_cast<size_t>(across.first[t + 4]) * 4;
    __m256 value = _mm256_setzero_ps();
    for (int32_t k = 0; k < taps; ++k) {
        const __m256 px = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(low + 4 * k)),
                                               _mm_loadu_ps(high + 4 * k), 1);
        const __m256 product = _mm256_mul_ps(_mm256_loadu_ps(paired + 8 * k), px);
        // The first product starts the sum, as the other forms' 0 + p does.
        value = k == 0 ? product : _mm256_add_ps(value, product);
    }
    return value;
}

__attribute__((target("avx2"))) inline __m256i RoundAvx2(__m256 v) {
    return _mm256_cvttps_epi32(
        _mm256_min_ps(_mm256_add_ps(v, _mm256_set1_ps(0.5f)), _mm256_set1_ps(255.0f)));
}

// Eight pixels per step: the SSE2 form's four in each 128-bit half, whose transposes, packs
// and shuffles stay within their half; the same operations in the same order on every value.
template <int32_t kTaps>
__attribute__((target("avx2"))) int32_t AverageRowAcrossAvx2Unchecked(const float* sum,
                                                                      const AxisTaps& across,
                                                                      int32_t newWidth,
                                                                      uint8_t* out) {
    int32_t x = 0;
    // newWidth must be the target the taps were built for, as pairedWeights has just newWidth / 8
    // groups.
    for (; x + 8 <= newWidth; x += 8, out += 32) {
        const float* paired =
            across.pairedWeights.data() + static_cast<size_t>(x) / 8 * 4 * 8 * across.taps;
        const size_t pairStep = 8 * static_cast<size_t>(across.taps);
        // Pairing x with x + 4 leaves pixels x to x + 3 in the lower half and x + 4 to x + 7 in
        // the upper. The shuffles below do not cross the halves, so the 32 bytes come out in pixel
        // order without a further permute.
        const __m256 p0 = TotalPairAvx2<kTaps>(sum, across, x, paired);
        const __m256 p1 = TotalPairAvx2<kTaps>(sum, across, x + 1, paired + pairStep);
        const __m256 p2 = TotalPairAvx2<kTaps>(sum, across, x + 2, paired + 2 * pairStep);
        const __m256 p3 = TotalPairAvx2<kTaps>(sum, across, x + 3, paired + 3 * pairStep);
        // The 4 x 4 transpose in each half: reds, greens, blues, alphas of four pixels.
        const __m256 t0 = _mm256_unpacklo_ps(p0, p1);
        const __m256 t1 = _mm256_unpacklo_ps(p2, p3);
        const __m256 t2 = _mm256_unpackhi_ps(p0, p1);
        const __m256 t3 = _mm256_unpackhi_ps(p2, p3);
        // t0 holds the reds of two pixels and then their greens, t1 those of the other two: the
        // low pairs make up red, the high pairs green. t2 and t3 give blue and alpha the same way.
        const __m256 red = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
        const __m256 green = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
        const __m256 blue = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
        const __m256 alpha = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
        const __m256 unweight = _mm256_and_ps(_mm256_cmp_ps(alpha, _mm256_setzero_ps(), _CMP_GT_OQ),
                                              _mm256_div_ps(_mm256_set1_ps(1.0f), alpha));
        const __m256i r = RoundAvx2(_mm256_mul_ps(red, unweight));
        const __m256i g = RoundAvx2(_mm256_mul_ps(green, unweight));
        const __m256i b = RoundAvx2(_mm256_mul_ps(blue, unweight));
        const __m256i a = RoundAvx2(alpha);
        // Planes of red, blue, green, alpha bytes, then interleaved into pixels.
        const __m256i planes =
            _mm256_packus_epi16(_mm256_packs_epi32(r, b), _mm256_packs_epi32(g, a));
        const __m256i pairs = _mm256_unpacklo_epi8(planes, _mm256_srli_si256(planes, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_unpacklo_epi16(pairs, _mm256_srli_si256(pairs, 8)));
    }
    return x;
}

}  // namespace

int32_t AverageRowAcrossAvx2(const float* sum, const AxisTaps& across, int32_t newWidth,
                             uint8_t* out) {
    // Returning 0 here lets AverageRowAcross start its SSE2 form at the first pixel.
    if (!HasAvx2Kernels()) return 0;
    // The usual picon downscales take two or three source pixels per target pixel.
    switch (across.taps) {
        case 1:
            return AverageRowAcrossAvx2Unchecked<1>(sum, across, newWidth, out);
        case 2:
            return AverageRowAcrossAvx2Unchecked<2>(sum, across, newWidth, out);
        case 3:
            return AverageRowAcrossAvx2Unchecked<3>(sum, across, newWidth, out);
        default:
            return AverageRowAcrossAvx2Unchecked<0>(sum, across, newWidth, out);
    }
}
#else
int32_t AverageRowAcrossAvx2(const float*, const AxisTaps&, int32_t, uint8_t*) { return 0; }
#endif

void AverageRowAcross(const float* sum, const AxisTaps& across, int32_t newWidth, uint8_t* out) {
    // Unlike the other two passes, this one hands the position on from form to form: of 15 pixels
    // the AVX2 form does 8, the SSE2 form 4 and the plain loop 3.
    int32_t x = AverageRowAcrossAvx2(sum, across, newWidth, out);
#ifdef __SSE2__
    // The four pixels a target row of 204 leaves after the AVX2 form's groups of eight.
    x = AverageRowAcrossSse2From(sum, across, x, newWidth, out);
#endif
    AverageRowAcrossPlain(sum, across, x, newWidth, out);
}

// Settled when the file is compiled, unlike HasAvx2Kernels, which also asks the processor.
bool HasSse2Kernels() {
#ifdef __SSE2__
    return true;
#else
    return false;
#endif
}

bool HasAvx2Kernels() {
#ifdef PICON_AVX2_KERNELS
    // Asked once and kept, as the check runs for every row; the initialisation of a local static
    // is thread-safe in C++.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

}  // namespace picon
