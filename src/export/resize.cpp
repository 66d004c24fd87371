#include "export/resize.h"

#include <cstring>
#include <vector>

#include "export/resize_kernels.h"

namespace picon {

namespace {

// Every target pixel is written, so the target's earlier content does not matter.
void ResizeArea(const RgbaPicture& source, int32_t newWidth, int32_t newHeight,
                RgbaPicture& result) {
    const AxisTaps across = AreaTaps(source.width, newWidth);
    const AxisTaps down = AreaTaps(source.height, newHeight);

    // Each target row first averages its source rows into one row of alpha-weighted colour
    // and alpha, then averages that row across.
    std::vector<float> rowsAveraged(static_cast<size_t>(source.width) * 4);
    for (int32_t y = 0; y < newHeight; ++y) {
        SumRows(source.Row(down.first[y]), source.RowBytes(),
                down.weights.data() + static_cast<size_t>(y) * down.taps, down.taps, source.width,
                rowsAveraged.data());
        AverageRowAcross(rowsAveraged.data(), across, newWidth, result.Row(y));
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
