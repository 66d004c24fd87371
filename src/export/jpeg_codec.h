#pragma once
// The JPEG files the receiver shows, and the reading of JPEG picons.
//
// Every failure is a PiconError whose what() names the problem.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "export/picture.h"

namespace picon {

// Baseline JPEG at quality 90, YCbCr 2x2/1x1/1x1, standard Huffman tables, no restart markers,
// floating-point DCT, JFIF 1.01 with density unit 0 and density 1 x 1.
std::vector<uint8_t> EncodeJpeg(const uint8_t* rgb, int32_t width, int32_t height);
void EncodeJpeg(const uint8_t* rgb, int32_t width, int32_t height, std::vector<uint8_t>& jpeg);

// The same JPEG from a flattened RGBA picture, its alpha bytes passed over.
void EncodeFlattenedJpeg(const RgbaPicture& flattened, std::vector<uint8_t>& jpeg);

// A decoded JPEG as RGB bytes. A file that made the decoder warn is an error, and so is a
// size above kMaxPicturePixels, refused before any pixel memory is taken.
RgbImage DecodeJpeg(const uint8_t* data, size_t size);
void DecodeJpeg(const uint8_t* data, size_t size, RgbImage& image);

}  // namespace picon
