#pragma once
// Pictures made in the test, good and damaged, so that no large or odd file is committed.

#include <cstdint>
#include <string>
#include <vector>

namespace picon::test {

// One PNG chunk: length, type, data and the CRC over type and data.
std::string PngChunk(const std::string& type, const std::string& data);
std::string PngSignature();
std::string PngHeader(uint32_t width, uint32_t height, int bitDepth, int colorType);

// The zlib stream of `rows` unfiltered rows of `rowBytes` bytes each (filter byte 0 in front
// of every row), every byte `fill`.
std::string PngImageData(size_t rows, size_t rowBytes, uint8_t fill = 0x80);

// A well-formed 8-bit RGBA picture; extraChunk, when given, goes between IHDR and IDAT.
std::string MakeRgbaPng(uint32_t width, uint32_t height, const std::string& extraChunk = {});

// A well-formed baseline JPEG of a colour gradient.
std::string MakeJpeg(int width, int height);

// Width and height from a JPEG's header; false when the header does not read.
bool ReadJpegSize(const std::string& bytes, int& width, int& height);

}  // namespace picon::test
