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

// The taps of both axes of a resize, kept per thread for the sizes it saw last: a
// collection's picons share a few sizes, and every one of them is brought to the same target.
// Valid until the thread's next call.
struct ResizeTaps {
    AxisTaps across;
    AxisTaps down;
};
const ResizeTaps& CachedResizeTaps(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                                   int32_t targetHeight);

// One RGBA source row as the sums take it, four floats per pixel: its colour times its alpha,
// and its alpha. The products are integers of at most 255 x 255, so every form gives the
// same exact values; each source row is weighted once however many target rows it feeds.
void PremultiplyRow(const uint8_t* in, int32_t width, float* out);

// The forms PremultiplyRow chooses from. Each SIMD form does the pixels it can from the start
// of the row and returns how many; the plain form does the pixels from `from` on.
void PremultiplyRowPlain(const uint8_t* in, int32_t from, int32_t width, float* out);
int32_t PremultiplyRowSse2(const uint8_t* in, int32_t width, float* out);
int32_t PremultiplyRowAvx2(const uint8_t* in, int32_t width, float* out);

// One row of sums for a target row from its `taps` premultiplied source rows: value i is
// w[0] x rows[0][i] + w[1] x rows[1][i] + ..., multiplied and added separately, tap by tap,
// for `count` values (four per pixel).
void SumRows(const float* const* rows, const float* w, int32_t taps, size_t count, float* sum);

// The forms SumRows chooses from, as for PremultiplyRow, counted in values.
void SumRowsPlain(const float* const* rows, const float* w, int32_t taps, size_t from, size_t count,
                  float* sum);
size_t SumRowsSse2(const float* const* rows, const float* w, int32_t taps, size_t count,
                   float* sum);
size_t SumRowsAvx2(const float* const* rows, const float* w, int32_t taps, size_t count,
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
