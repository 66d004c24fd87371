#pragma once
// The PNG filters undone: the five filter types of a row, and SIMD kernels that take rows of
// 3- or 4-byte pixels filtered with Paeth several at a time, as picon collections are mostly
// written. Every form gives the bytes of the plain one.

#include <cstddef>
#include <cstdint>

namespace picon {

// One row back to its samples. in may be out (unfiltering in place); prev is the unfiltered
// row above, zeros for the first. Returns false for a filter type libpng refuses.
bool UnfilterRow(uint8_t filter, const uint8_t* in, const uint8_t* prev, uint8_t* out,
                 size_t length, size_t bpp);

// Unfilters, from the row whose filter type byte `in` points to, the rows the kernels take
// together: eight, four or two rows of 3- or 4-byte pixels all filtered with Paeth. Returns
// how many rows it did, 0 when the next rows are not such. out may be in + 1 (unfiltering in
// place).
uint32_t UnfilterPaethRows(const uint8_t* in, size_t inStride, const uint8_t* prev, uint8_t* out,
                           size_t outStride, size_t rowBytes, size_t bpp, uint32_t rowsLeft);

}  // namespace picon
