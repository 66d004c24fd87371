#pragma once
// The quick way through a PNG picon: a walk over the chunks that checks every CRC, the image
// data inflated by libdeflate in one call, then unfiltered and de-interlaced here.
//
// It takes only the files whose every chunk it can judge the way the libpng reader does: a
// file it cannot vouch for (damaged, oversized, unusual in its layout) is left to the libpng
// reader, which decides it as before, with its own message. So a picture it accepts is one
// the libpng reader accepts, with the same fields and the same bytes.

#include <cstddef>
#include <cstdint>

#include "export/picture.h"

namespace picon {

// Decodes the file into the picture as DecodePng does and returns true, or returns false
// without deciding; the picture's content is then unspecified. Each thread keeps its own
// decompressor and scratch memory from picture to picture.
bool ReadPngWithLibdeflate(const uint8_t* data, size_t size, PngPicture& picture);

}  // namespace picon
