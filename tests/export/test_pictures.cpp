/*
 * Builds PNG and JPEG files in memory from plain sample values. For a PNG, the samples are packed
 * into rows as the bit depth demands, and libpng's output goes through a callback into a byte
 * vector. An error inside libpng jumps back to one guarded function and becomes a C++ exception
 * only after the writer is destroyed. The JPEG side feeds RGB rows to libjpeg and copies the
 * finished memory buffer out; the gradient picture goes through the same encoder.
 */
#include "test_pictures.h"

#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <csetjmp>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace picon::test {

namespace {

void AppendBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Packs one row of samples the way the PNG standard stores it.
std::vector<uint8_t> PackRow(const TestPng& png, int y) {
    // Samples per pixel by PNG colour type: grey and palette take 1, grey with alpha 2, RGB 3, and
    // anything else is treated as RGBA.
    const int channels = png.colorType == 0 || png.colorType == 3 ? 1
                         : png.colorType == 4                     ? 2
                         : png.colorType == 2                     ? 3
                                                                  : 4;
    const size_t count = static_cast<size_t>(png.width) * channels;
    const uint16_t* in = png.samples.data() + count * y;
    std::vector<uint8_t> row;
    if (png.bitDepth == 16) {
        for (size_t i = 0; i < count; ++i) {
            // PNG stores 16-bit samples with the high byte first.
            row.push_back(static_cast<uint8_t>(in[i] >> 8));
            row.push_back(static_cast<uint8_t>(in[i] & 0xFF));
        }
    } else if (png.bitDepth == 8) {
        for (size_t i = 0; i < count; ++i) row.push_back(static_cast<uint8_t>(in[i]));
    } else {
        row.assign((count * png.bitDepth + 7) / 8, 0);
        for (size_t i = 0; i < count; ++i) {
            const size_t bit = i * png.bitDepth;
            // The first sample takes the highest bits: at depth 2, sample 1 starts at bit 2 and is
            // shifted left by 8 - 2 - 2 = 4. A sample must fit the bit depth, or its extra bits
            // fall on the one before it.
            row[bit / 8] |= static_cast<uint8_t>(in[i] << (8 - png.bitDepth - bit % 8));
        }
    }
    return row;
}

// A libpng error longjmps back to the setjmp here, which then returns non-zero. The jump runs no
// destructors, so this function holds only plain C data, and the vectors it works on belong to the
// caller.
bool WritePngGuarded(png_structp png, png_infop info, const TestPng* layout, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_check_for_invalid_index(png, 0);  // the tests write bad indexes on purpose
    png_set_IHDR(png, info, layout->width, layout->height, layout->bitDepth, layout->colorType,
                 layout->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout->palette.empty()) {
        png_color entries[256];
        // Three bytes make one entry, so 6 bytes give a count of 2; the palette may hold at most
        // 256 entries.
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
    if (layout->transparentColor) {
        png_color_16 colour{};
        colour.gray = layout->samples[0];
        if (layout->colorType == 2) {
            colour.red = layout->samples[0];
            colour.green = layout->samples[1];
            colour.blue = layout->samples[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (layout->gamma != 0) png_set_gAMA(png, info, layout->gamma);
    // Writes the chunks set on info above, so they must all be set before this call.
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeTestPng(const TestPng& layout) {
    std::vector<std::vector<uint8_t>> packed;
    std::vector<png_bytep> rows;
    for (int y = 0; y < layout.height; ++y) packed.push_back(PackRow(layout, y));
    // These are bare pointers into packed, which has to stay alive and unchanged until the write
    // is over.
    for (auto& row : packed) rows.push_back(row.data());

    std::vector<uint8_t> out;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    const bool ok = WritePngGuarded(png, info, &layout, rows.data());
    // Comes before the throw, so the writer is released on failure too.
    png_destroy_write_struct(&png, &info);
    if (!ok) throw std::runtime_error("test PNG could not be written");
    return out;
}

std::vector<uint8_t> EncodeRgbJpeg(const std::vector<uint8_t>& rgb, int width, int height,
                                   int quality, J_DCT_METHOD dct) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);  // a failure here ends the test program
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. They also reset quality
    // and DCT method, so those two are set afterwards.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = dct;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(&rgb[cinfo.next_scanline * static_cast<size_t>(width) * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer and its size are final only after jpeg_finish_compress. libjpeg allocated the
    // buffer with malloc, so it is copied here and then freed by hand.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

std::vector<uint8_t> EncodeTestJpeg(int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // Red grows to the right and green downwards, both stopping short of 255: a width of 4
            // gives 0, 63, 127, 191.
            p[0] = static_cast<uint8_t>(x * 255 / width);
            p[1] = static_cast<uint8_t>(y * 255 / height);
            p[2] = 128;
        }
    }
    return EncodeRgbJpeg(rgb, width, height);
}

}  // namespace picon::test
