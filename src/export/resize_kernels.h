#pragma once
// The inner loops of the area-averaging resize, each in its plain form and in the SIMD forms
// the processor may offer, side by side; the dispatching forms pick the fastest the processor
// has. Every form gives the same bytes: the products of colour and alpha are exact integers,
// and the sums are added in the same order.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace picon {

// For every target position along one axis, the source pixels it covers and the share of
// each: a target pixel spans source/target source pixels, partly covered ones counting by
// the covered part. Every target pixel has the same number of taps on consecutive source
// pixels, those it does not cover weighing 0: the sums below start at 0 and add only
// products that are not negative, so a product of 0 changes none of them, and loops of one
// length cost no mispredicted branches.
struct AxisTaps {
    int32_t taps = 0;            // per target pixel
    std::vector<int32_t> first;  // source pixel of each target pixel's first tap
    std::vector<float> weights;  // taps per target pixel; those of one pixel sum to 1
    // The same weights as the AVX2 form of AverageRowAcross takes them, one load per tap: for
    // each group of eight target pixels, for each of its pairs t and t + 4 (t = 0 to 3), for
    // each tap, t's weight four times and t + 4's four times.
    std::vector<float> pairedWeights;
};

AxisTaps AreaTaps(int32_t source, int32_t target);

// One row of sums for a target row from the `taps` RGBA source rows starting at `in`, `stride`
// bytes apart: each source pixel's colour times its alpha, and its alpha, weighted by w and
// added up tap by tap (four floats per pixel).
void SumRows(const uint8_t* in, size_t stride, const float* w, int32_t taps, int32_t width,
             float* sum);

// The forms SumRows chooses from. Each SIMD form does the pixels it can from the start of
// the row and returns how many; the plain form does the pixels from `from` on.
void SumRowsPlain(const uint8_t* in, size_t stride, const float* w, int32_t taps, int32_t from,
                  int32_t width, float* sum);
int32_t SumRowsSse2(const uint8_t* in, size_t stride, const float* w, int32_t taps, int32_t width,
                    float* sum);
int32_t SumRowsAvx2(const uint8_t* in, size_t stride, const float* w, int32_t taps, int32_t width,
                    float* sum);

// A whole target row of RGBA pixels from a row of SumRows sums: the colour is the
// alpha-weighted average, so transparent pixels lend it nothing. A fully transparent pixel
// has no colour to average; it stays black.
void AverageRowAcross(const float* sum, const AxisTaps& across, int32_t newWidth, uint8_t* out);

// The forms AverageRowAcross chooses from, as for SumRows.
void AverageRowAcrossPlain(const float* sum, const AxisTaps& across, int32_t from, int32_t newWidth,
                           uint8_t* out);
int32_t AverageRowAcrossSse2(const float* sum, const AxisTaps& across, int32_t newWidth,
                             uint8_t* out);
int32_t AverageRowAcrossAvx2(const float* sum, const AxisTaps& across, int32_t newWidth,
                             uint8_t* out);

// Whether the SIMD forms are built in and the processor runs them; a form that is not
// does nothing and returns 0.
bool HasSse2Kernels();
bool HasAvx2Kernels();

}  // namespace picon
