#include "export/flatten.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PICON_AVX2_FLATTEN 1
#include <immintrin.h>
#endif

namespace picon {

namespace {

// One colour sample c of alpha a on a background sample.
inline uint8_t On(unsigned background, unsigned c, unsigned a) {
    return static_cast<uint8_t>((c * a + background * (255 - a) + 255) >> 8);
}

#ifdef PICON_AVX2_FLATTEN
// Eight pixels per step, as the SSE2 form does four: in each 128-bit half the same steps on
// the same 16-bit lanes, whose unpacking and packing stay within their half.
__attribute__((target("avx2"))) size_t FlattenInPlaceAvx2Unchecked(uint8_t* p, size_t count,
                                                                   uint8_t background) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i back = _mm256_set1_epi16(background);
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    size_t i = 0;
    for (; i + 8 <= count; i += 8, p += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i halves[2] = {_mm256_unpacklo_epi8(x, zero), _mm256_unpackhi_epi8(x, zero)};
        for (__m256i& h : halves) {
            const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(h, 0xFF), 0xFF);
            const __m256i under =
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(full, a), back), full);
            h = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(h, a), under), 8);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                            _mm256_or_si256(_mm256_packus_epi16(halves[0], halves[1]), alphaBytes));
    }
    return i;
}

size_t FlattenInPlaceAvx2(uint8_t* p, size_t count, uint8_t background) {
    static const bool has = __builtin_cpu_supports("avx2");
    return has ? FlattenInPlaceAvx2Unchecked(p, count, background) : 0;
}
#endif

#ifdef __SSE2__
// Four pixels per step; the largest sum, 255 x 255 + 255, fits 16 bits, so eight samples go
// at a time. Returns how many pixels it did from the start.
size_t FlattenInPlaceSse2(uint8_t* p, size_t count, uint8_t background) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i back = _mm_set1_epi16(background);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    auto flatten = [&](__m128i x) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF);
        const __m128i under = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(full, a), back), full);
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, a), under), 8);
    };
    size_t i = 0;
    for (; i + 4 <= count; i += 4, p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i flat = _mm_packus_epi16(flatten(_mm_unpacklo_epi8(x, zero)),
                                              flatten(_mm_unpackhi_epi8(x, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(flat, alphaBytes));
    }
    return i;
}
#endif

}  // namespace

void FlattenInPlace(RgbaPicture& picture, uint8_t background) {
    uint8_t* p = picture.pixels.data();
    const size_t count = static_cast<size_t>(picture.width) * picture.height;
    size_t i = 0;
#ifdef PICON_AVX2_FLATTEN
    i = FlattenInPlaceAvx2(p, count, background);
    p += 4 * i;
#endif
#ifdef __SSE2__
    const size_t done = FlattenInPlaceSse2(p, count - i, background);
    i += done;
    p += 4 * done;
#endif
    for (; i < count; ++i, p += 4) {
        p[0] = On(background, p[0], p[3]);
        p[1] = On(background, p[1], p[3]);
        p[2] = On(background, p[2], p[3]);
        p[3] = 255;
    }
}

}  // namespace picon
