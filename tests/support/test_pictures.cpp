/*
 * Builds PNG and JPEG bytes in memory. PNG samples are packed into rows for libpng, JPEG samples
 * go row by row to libjpeg, and the chunk functions join strings with zlib's compression and CRC
 * without judging whether the parts make a valid picture. Errors inside libpng and libjpeg come
 * back by longjmp, so a setjmp must stand before the calls that can fail; the encoders turn such a
 * jump into an exception, the JPEG header reader into false.
 */
#include "tests/support/test_pictures.h"

#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdlib>
#include <stdexcept>

namespace picon::test {

namespace {

// libpng hands over its output in pieces. The io pointer is the vector registered by
// EncodeTestPng, which must outlive the write.
void AppendBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// mgr has to stay the first member: libjpeg holds a pointer to it alone, and JumpOut casts that
// pointer back to the whole struct to reach jump.
struct JpegFailure {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Takes the place of libjpeg's error_exit, which would end the process. It must not return, as
// libjpeg does not expect to go on after an error.
[[noreturn]] void JumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

// Most significant byte first, as PNG stores its integers: 258 becomes 00 00 01 02.
std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// Packs one row of samples the way the PNG standard stores it.
std::vector<uint8_t> PackRow(const TestPng& png, int y) {
    const int channels = png.colorType == 0 || png.colorType == 3 ? 1
                         : png.colorType == 4                     ? 2
                         : png.colorType == 2                     ? 3
                                                                  : 4;
    const size_t count = static_cast<size_t>(png.width) * channels;
    // Rows lie end to end without padding, so samples must hold width * channels values for each
    // row of the picture.
    const uint16_t* in = png.samples.data() + count * y;
    std::vector<uint8_t> row;
    if (png.bitDepth == 16) {
        for (size_t i = 0; i < count; ++i) {
            row.push_back(static_cast<uint8_t>(in[i] >> 8));
            row.push_back(static_cast<uint8_t>(in[i] & 0xFF));
        }
    } else if (png.bitDepth == 8) {
        for (size_t i = 0; i < count; ++i) row.push_back(static_cast<uint8_t>(in[i]));
    } else {
        // The size is rounded up to whole bytes, and they start at zero because the samples are
        // ORed in.
        row.assign((count * png.bitDepth + 7) / 8, 0);
        for (size_t i = 0; i < count; ++i) {
            const size_t bit = i * png.bitDepth;
            // The first sample takes the high bits. At depth 2, sample 1 starts at bit 2 and
            // shifts left by 8 - 2 - 2 = 4, so the value 3 sets 0x30. A value must fit the depth,
            // or it spills into its neighbour's bits.
            row[bit / 8] |= static_cast<uint8_t>(in[i] << (8 - png.bitDepth - bit % 8));
        }
    }
    return row;
}

// The setjmp has a function of its own that is given plain pointers: the vectors belong to the
// caller, so a jump back here skips no destructor. The caller destroys the PNG structs whichever
// result it gets.
bool WritePngGuarded(png_structp png, png_infop info, const TestPng* layout, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_check_for_invalid_index(png, 0);  // the tests write bad indexes on purpose
    png_set_IHDR(png, info, layout->width, layout->height, layout->bitDepth, layout->colorType,
                 layout->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout->palette.empty()) {
        png_color entries[256];
        const int count = static_cast<int>(layout->palette.size() / 3);
        for (int i = 0; i < count; ++i) {
            entries[i] = {layout->palette[3 * i], layout->palette[3 * i + 1],
                          layout->palette[3 * i + 2]};
        }
        png_set_PLTE(png, info, entries, count);
    }
    if (!layout->paletteAlpha.empty()) {
        png_set_tRNS(png, info, layout->paletteAlpha.data(),
                     static_cast<int>(layout->paletteAlpha.size()), nullptr);
    }
    if (!layout->transparentColor.empty()) {
        const std::vector<uint16_t>& c = layout->transparentColor;
        png_color_16 colour{};
        // c[0] serves as grey or as red; libpng picks the fields it writes by the colour type.
        colour.gray = c[0];
        if (c.size() >= 3) {
            colour.red = c[0];
            colour.green = c[1];
            colour.blue = c[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (layout->gamma != 0) png_set_gAMA(png, info, layout->gamma);
    png_write_info(png, info);
    // The rows are already packed and big-endian, so no libpng transform is set. For Adam7,
    // png_write_image draws the passes from these same full rows.
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeTestPng(const TestPng& layout) {
    std::vector<std::vector<uint8_t>> packed;
    std::vector<png_bytep> rows;
    for (int y = 0; y < layout.height; ++y) packed.push_back(PackRow(layout, y));
    // These pointers lead into packed, which must stay unchanged until the encoding is done.
    for (auto& row : packed) rows.push_back(row.data());

    std::vector<uint8_t> out;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    const bool ok = WritePngGuarded(png, info, &layout, rows.data());
    // Comes before the throw, so that a failed write frees the structs too.
    png_destroy_write_struct(&png, &info);
    if (!ok) throw std::runtime_error("test PNG could not be written");
    return out;
}

std::vector<uint8_t> EncodeTestJpeg(const TestJpeg& layout) {
    jpeg_compress_struct cinfo{};
    JpegFailure failure{};
    // The error manager has to be in place before jpeg_create_compress, which can itself report an
    // error.
    cinfo.err = jpeg_std_error(&failure.mgr);
    failure.mgr.error_exit = JumpOut;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        throw std::runtime_error("test JPEG could not be written");
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(layout.width);
    cinfo.image_height = static_cast<JDIMENSION>(layout.height);
    cinfo.input_components = layout.components;
    cinfo.in_color_space = layout.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Reads in_color_space, so that is set first, and resets the other settings, so the changes
    // taken from layout have to follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, layout.quality, TRUE);
    if (layout.components == 3) {
        // Component 0 is luminance, as the defaults turn RGB into YCbCr. The chroma factors stay
        // at 1, so 2 x 2 here halves the chroma resolution both ways.
        cinfo.comp_info[0].h_samp_factor = layout.hSampling;
        cinfo.comp_info[0].v_samp_factor = layout.vSampling;
    }
    if (layout.progressive) jpeg_simple_progression(&cinfo);
    cinfo.arith_code = layout.arithmetic ? TRUE : FALSE;
    cinfo.restart_in_rows = layout.restartRows;
    cinfo.dct_method = layout.dct;
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(layout.width) * layout.components;
    while (cinfo.next_scanline < cinfo.image_height) {
        // The cast is there because libjpeg's row type is not const. The write call moves
        // next_scanline on, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(&layout.samples[cinfo.next_scanline * stride]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer and its size are final once jpeg_finish_compress has run. Destroying cinfo does
    // not free the buffer, so it is copied and then released here.
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::vector<uint8_t> EncodeRgbJpeg(const std::vector<uint8_t>& rgb, int width, int height,
                                   int quality, J_DCT_METHOD dct) {
    TestJpeg jpeg;
    jpeg.width = width;
    jpeg.height = height;
    jpeg.samples = rgb;
    jpeg.quality = quality;
    jpeg.dct = dct;
    return EncodeTestJpeg(jpeg);
}

std::vector<uint8_t> EncodeTestJpeg(int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // Scaled by the width, not by width - 1, so 255 is not reached: a width of 4 gives 0,
            // 63, 127, 191.
            p[0] = static_cast<uint8_t>(x * 255 / width);
            p[1] = static_cast<uint8_t>(y * 255 / height);
            p[2] = 128;
        }
    }
    return EncodeRgbJpeg(rgb, width, height);
}

std::vector<uint16_t> UnpackSamples(const std::vector<uint8_t>& rows, int width, int height,
                                    int channels, int bitDepth) {
    const size_t perRow = static_cast<size_t>(width) * channels;
    // Each row starts on a byte boundary: three 4-bit samples are 12 bits and take 2 bytes.
    const size_t rowBytes = (perRow * bitDepth + 7) / 8;
    std::vector<uint16_t> samples;
    samples.reserve(perRow * height);
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
        const uint8_t* row = rows.data() + y * rowBytes;
        for (size_t i = 0; i < perRow; ++i) {
            if (bitDepth == 16) {
                samples.push_back(static_cast<uint16_t>(row[2 * i] << 8 | row[2 * i + 1]));
            } else if (bitDepth == 8) {
                samples.push_back(row[i]);
            } else {
                const size_t bit = i * bitDepth;
                const unsigned mask = (1u << bitDepth) - 1;
                // Undoes the shift of PackRow, then masks. At depth 4 the byte 0xA5 gives 10
                // (shift 4) and then 5 (shift 0).
                samples.push_back(
                    static_cast<uint16_t>(row[bit / 8] >> (8 - bitDepth - bit % 8) & mask));
            }
        }
    }
    return samples;
}

std::string PngChunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    // The length counts the data alone, while the CRC also covers the type; an empty chunk such as
    // IEND has length 0.
    return Be32(static_cast<uint32_t>(data.size())) + body + Be32(static_cast<uint32_t>(crc));
}

std::string PngSignature() { return "\x89PNG\r\n\x1a\n"; }

std::string PngHeader(uint32_t width, uint32_t height, int bitDepth, int colorType) {
    std::string data = Be32(width) + Be32(height);
    data += static_cast<char>(bitDepth);
    data += static_cast<char>(colorType);
    // These three bytes complete the 13 that IHDR holds: 4 + 4 + 1 + 1 + 3.
    data += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
    return PngChunk("IHDR", data);
}

std::string PngImageData(size_t rows, size_t rowBytes, uint8_t fill) {
    std::string raw;
    for (size_t y = 0; y < rows; ++y) {
        raw += '\0';
        raw.append(rowBytes, static_cast<char>(fill));
    }
    // compressBound gives the worst case, so the output cannot run out of room; compress then puts
    // the real length in size, and the string is cut to it.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(raw.data()),
                 static_cast<uLong>(raw.size())) != Z_OK) {
        throw std::runtime_error("zlib compress failed");
    }
    out.resize(size);
    return out;
}

std::string MakeRgbaPng(uint32_t width, uint32_t height, const std::string& extraChunk) {
    // Depth 8 and colour type 6 make 4 bytes per pixel, which the row length must match.
    return PngSignature() + PngHeader(width, height, 8, 6) + extraChunk +
           PngChunk("IDAT", PngImageData(height, size_t{width} * 4)) + PngChunk("IEND", "");
}

std::string MakeJpeg(int width, int height) {
    TestJpeg jpeg;
    jpeg.width = width;
    jpeg.height = height;
    jpeg.samples.resize(static_cast<size_t>(width) * height * 3);
    for (size_t y = 0, at = 0; y < static_cast<size_t>(height); ++y) {
        for (size_t x = 0; x < static_cast<size_t>(width) * 3; ++x, ++at) {
            // x counts samples, not pixels, so the channels of a pixel differ by 7 before
            // wrapping: x = 40, y = 1 gives 283, stored as 27.
            jpeg.samples[at] = static_cast<uint8_t>((x * 7 + y * 3) & 0xFF);
        }
    }
    const std::vector<uint8_t> bytes = EncodeTestJpeg(jpeg);
    return {bytes.begin(), bytes.end()};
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
    // Reads as far as the header, without decoding pixels. An error jumps back before the
    // assignments below, so width and height keep their old values.
    jpeg_read_header(&cinfo, TRUE);
    width = static_cast<int>(cinfo.image_width);
    height = static_cast<int>(cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace picon::test
