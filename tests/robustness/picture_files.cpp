/*
 * Builds PNG and JPEG pictures as byte strings in memory and reads a JPEG's size back. The PNG
 * side is put together chunk by chunk, so a caller can combine chunks that contradict one another
 * while their lengths and CRCs stay right. The JPEG side runs libjpeg, whose fatal errors leave
 * through longjmp and come out as an exception when encoding and as false when reading.
 */
#include "picture_files.h"

// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>  // needs size_t and FILE declared before it
// clang-format on
#include <zlib.h>

#include <csetjmp>
#include <cstdlib>
#include <stdexcept>

namespace picon::test {

namespace {

std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// mgr has to stay the first member: libjpeg hands back a pointer to it, and JumpOut casts that
// pointer to the whole struct to reach jump.
struct JpegFailure {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
    // libjpeg's own error_exit ends the process. Jumping back makes setjmp return 1 instead, so
    // the caller's error branch runs.
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

}  // namespace

std::string PngChunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return Be32(static_cast<uint32_t>(data.size())) + body + Be32(static_cast<uint32_t>(crc));
}

// None of the eight bytes is zero, so building the string from a literal loses nothing.
std::string PngSignature() { return "\x89PNG\r\n\x1a\n"; }

std::string PngHeader(uint32_t width, uint32_t height, int bitDepth, int colorType) {
    std::string data = Be32(width) + Be32(height);
    data += static_cast<char>(bitDepth);
    data += static_cast<char>(colorType);
    data += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
    return PngChunk("IHDR", data);
}

std::string PngImageData(size_t rows, size_t rowBytes, uint8_t fill) {
    std::string raw;
    for (size_t y = 0; y < rows; ++y) {
        raw += '\0';
        raw.append(rowBytes, static_cast<char>(fill));
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    // size goes in as the capacity and comes back as the length written, to which out is then cut.
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(raw.data()),
                 static_cast<uLong>(raw.size())) != Z_OK) {
        throw std::runtime_error("zlib compress failed");
    }
    out.resize(size);
    return out;
}

std::string MakeRgbaPng(uint32_t width, uint32_t height, const std::string& extraChunk) {
    return PngSignature() + PngHeader(width, height, 8, 6) + extraChunk +
           PngChunk("IDAT", PngImageData(height, size_t{width} * 4)) + PngChunk("IEND", "");
}

std::string MakeJpeg(int width, int height) {
    jpeg_compress_struct cinfo{};
    JpegFailure failure{};
    cinfo.err = jpeg_std_error(&failure.mgr);
    failure.mgr.error_exit = JumpOut;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        throw std::runtime_error("JPEG encoding failed");
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (size_t x = 0; x < row.size(); ++x) {
            // x counts samples, not pixels, and the mask wraps the sum: sample 40 of row 0 gives
            // 280 & 0xFF = 24.
            row[x] = static_cast<JSAMPLE>((x * 7 + cinfo.next_scanline * 3) & 0xFF);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // libjpeg allocates buffer with malloc and sets size in jpeg_finish_compress, so the copy
    // comes after that call and free releases the memory.
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

bool ReadJpegSize(const std::string& bytes, int& width, int& height) {
    jpeg_decompress_struct cinfo{};
    JpegFailure failure{};
    cinfo.err = jpeg_std_error(&failure.mgr);
    failure.mgr.error_exit = JumpOut;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    // Reading stops at the header, so a JPEG cut off later, in its image data, still returns true.
    jpeg_read_header(&cinfo, TRUE);
    width = static_cast<int>(cinfo.image_width);
    height = static_cast<int>(cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace picon::test
