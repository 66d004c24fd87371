#include "export/resize.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "export/resize_kernels.h"
#include "fileio/thread_object.h"

namespace picon {

namespace {

// The weighted source rows a thread keeps from picture to picture; a large picture's are
// given back after it.
struct ResizeScratch {
    std::vector<float> ring;  // the premultiplied source rows the next target rows need
    std::vector<float> sums;  // one target row's sums down, before the average across
};
constexpr size_t kKeptScratchFloats = size_t{1} << 18;

// Every target pixel is written, so the target's earlier content does not matter.
void ResizeArea(const RgbaPicture& source, int32_t newWidth, int32_t newHeight,
                RgbaPicture& result) {
    const ResizeTaps& taps = CachedResizeTaps(source.width, source.height, newWidth, newHeight);
    const AxisTaps& across = taps.across;
    const AxisTaps& down = taps.down;

    // Each source row is weighted by its alpha once, into a ring of as many rows as a target
    // row takes: the target rows' first source rows only go down, so the rows a target row
    // needs are in the ring when it comes. Each target row then sums its rows down and
    // averages that row across.
    const size_t rowFloats = static_cast<size_t>(source.width) * 4;
    ResizeScratch& scratch = ThreadObject<ResizeScratch>();
    scratch.ring.resize(rowFloats * static_cast<size_t>(down.taps));
    scratch.sums.resize(rowFloats);
    auto slot = [&](int32_t row) {
        return scratch.ring.data() + static_cast<size_t>(row % down.taps) * rowFloats;
    };
    std::vector<const float*> rows(static_cast<size_t>(down.taps));
    int32_t weighted = 0;  // source rows before this one are in the ring or no longer needed
    for (int32_t y = 0; y < newHeight; ++y) {
        const int32_t first = down.first[y];
        for (int32_t row = std::max(weighted, first); row < first + down.taps; ++row) {
            PremultiplyRow(source.Row(row), source.width, slot(row));
        }
        weighted = std::max(weighted, first + down.taps);
        for (int32_t k = 0; k < down.taps; ++k) rows[k] = slot(first + k);
        SumRows(rows.data(), down.weights.data() + static_cast<size_t>(y) * down.taps, down.taps,
                rowFloats, scratch.sums.data());
        AverageRowAcross(scratch.sums.data(), across, newWidth, result.Row(y));
    }
    if (scratch.ring.size() > kKeptScratchFloats) {
        scratch.ring = {};
        scratch.sums = {};
    }
}

void ResizeNearest(const RgbaPicture& source, int32_t newWidth, int32_t newHeight,
                   RgbaPicture& result) {
    for (int32_t y = 0; y < newHeight; ++y) {
        const int64_t sy = (2 * static_cast<int64_t>(y) + 1) * source.height / (2 * newHeight);
        const uint8_t* in = source.Row(static_cast<int32_t>(sy));
        uint8_t* out = result.Row(y);
        for (int32_t x = 0; x < newWidth; ++x) {
            const int64_t sx = (2 * static_cast<int64_t>(x) + 1) * source.width / (2 * newWidth);
            std::memcpy(out + 4 * x, in + 4 * sx, 4);
        }
    }
}

}  // namespace

void ResizePng(const RgbaPicture& source, int32_t newWidth, int32_t newHeight, uint8_t stretchMode,
               RgbaPicture& target) {
    if (newWidth == source.width && newHeight == source.height) {
        target = source;
        return;
    }
    ShapeRgba(target, newWidth, newHeight);
    if (stretchMode == 0) {
        ResizeNearest(source, newWidth, newHeight, target);
    } else {
        ResizeArea(source, newWidth, newHeight, target);
    }
}

RgbaPicture ResizePng(const RgbaPicture& source, int32_t newWidth, int32_t newHeight,
                      uint8_t stretchMode) {
    RgbaPicture target;
    ResizePng(source, newWidth, newHeight, stretchMode, target);
    return target;
}

}  // namespace picon
