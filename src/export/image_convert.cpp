#include "export/image_convert.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace picon {

namespace {

namespace fs = std::filesystem;

std::string SystemText(int error) { return std::generic_category().message(error); }

[[noreturn]] void ThrowTooLarge(uint64_t width, uint64_t height) {
    throw PiconError("The picture is " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels, more than the 64 megapixels a picon may have.");
}

void CopyMessage(char* target, size_t capacity, const char* text) {
    std::snprintf(target, capacity, "%s", text != nullptr ? text : "unknown error");
}

#ifndef _WIN32
// Closes the file when the reading ends, by error or not.
struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};
#endif

// ---- PNG ----------------------------------------------------------------------------------

// Everything the libpng callbacks touch; plain data, because libpng leaves by longjmp.
struct PngReadState {
    const uint8_t* data;
    size_t size;
    size_t position;
    bool warned;
    char message[256];
};

struct PngHeader {
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colorType;
    size_t rowBytes;
};

void PngError(png_structp png, png_const_charp text) {
    auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
    CopyMessage(state->message, sizeof state->message, text);
    png_longjmp(png, 1);
}

// A picture that made the decoder warn is treated as damaged; the first warning is the reason.
void PngWarning(png_structp png, png_const_charp text) {
    auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
    if (!state->warned) CopyMessage(state->message, sizeof state->message, text);
    state->warned = true;
}

void PngRead(png_structp png, png_bytep out, size_t length) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (state->size - state->position < length) png_error(png, "The file is truncated.");
    std::memcpy(out, state->data + state->position, length);
    state->position += length;
}

// Chunks the conversion never looks at; skipping them keeps a broken colour profile or text
// from failing a picture whose pixels are sound. Their CRC is still checked.
const png_byte kIgnoredChunks[] =
    "iCCP\0sRGB\0cHRM\0gAMA\0sBIT\0bKGD\0hIST\0pHYs\0oFFs\0pCAL\0"
    "sCAL\0sPLT\0tIME\0tEXt\0zTXt\0iTXt\0eXIf";
constexpr int kIgnoredChunkCount = 17;

// The setjmp scopes below hold no object with a destructor: longjmp would skip it.
bool ReadPngHeaderGuarded(png_structp png, png_infop info, PngHeader* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_benign_errors(png, 0);
    // The pixel count is checked below, with a message of our own.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // Palette indexes are checked by the conversion, which gives the error its own text.
    png_set_check_for_invalid_index(png, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, kIgnoredChunkCount);
    png_read_info(png, info);
    png_get_IHDR(png, info, &header->width, &header->height, &header->bitDepth, &header->colorType,
                 nullptr, nullptr, nullptr);
    if (static_cast<uint64_t>(header->width) * header->height >
        static_cast<uint64_t>(kMaxPicturePixels)) {
        return true;  // refused by the caller before any pixel memory is taken
    }
    if (header->bitDepth == 16) png_set_strip_16(png);  // keeps the high byte
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header->rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool ReadPngRowsGuarded(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

class PngReader {
public:
    explicit PngReader(PngReadState* state) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, PngError, PngWarning);
        if (png_ != nullptr) info_ = png_create_info_struct(png_);
        if (png_ == nullptr || info_ == nullptr) throw PiconError("Not enough memory.");
    }
    ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// ---- JPEG ---------------------------------------------------------------------------------

struct JpegErrorState {
    jpeg_error_mgr manager;  // first, so that the library's pointer is also ours
    std::jmp_buf jump;
    bool warned;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo) {
    auto* state = reinterpret_cast<JpegErrorState*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, state->message);
    std::longjmp(state->jump, 1);
}

// Corrupt or truncated scan data only warns and is filled with grey; such a picture counts as
// unreadable, so the first warning is kept as the reason. Trace messages are dropped.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    auto* state = reinterpret_cast<JpegErrorState*>(cinfo->err);
    if (!state->warned) (*cinfo->err->format_message)(cinfo, state->message);
    state->warned = true;
    cinfo->err->num_warnings++;
}

void JpegOutputMessage(j_common_ptr) {}

void InitJpegErrors(JpegErrorState* state) {
    jpeg_std_error(&state->manager);
    state->manager.error_exit = JpegErrorExit;
    state->manager.emit_message = JpegEmitMessage;
    state->manager.output_message = JpegOutputMessage;
    state->warned = false;
    state->message[0] = '\0';
}

struct JpegEncodeState {
    jpeg_compress_struct cinfo;
    JpegErrorState errors;
    unsigned char* output;
    unsigned long outputSize;
    bool created;
};

// components is 3 for RGB rows, 4 for RGBX rows whose fourth byte is not looked at.
bool EncodeJpegGuarded(JpegEncodeState* s, const uint8_t* rgb, int32_t width, int32_t height,
                       int components) {
    if (setjmp(s->errors.jump)) return false;
    s->cinfo.err = &s->errors.manager;
    jpeg_create_compress(&s->cinfo);
    s->created = true;
    jpeg_mem_dest(&s->cinfo, &s->output, &s->outputSize);

    jpeg_compress_struct& c = s->cinfo;
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = components == 4 ? JCS_EXT_RGBX : JCS_RGB;
    jpeg_set_defaults(&c);  // also installs the standard Huffman tables
    jpeg_set_colorspace(&c, JCS_YCbCr);
    jpeg_set_quality(&c, 90, TRUE);
    c.comp_info[0].h_samp_factor = 2;
    c.comp_info[0].v_samp_factor = 2;
    for (int i = 1; i < 3; ++i) {
        c.comp_info[i].h_samp_factor = 1;
        c.comp_info[i].v_samp_factor = 1;
    }
    c.optimize_coding = FALSE;
    c.arith_code = FALSE;
    c.restart_interval = 0;
    c.restart_in_rows = 0;
    c.dct_method = JDCT_FLOAT;
    c.write_JFIF_header = TRUE;
    c.JFIF_major_version = 1;
    c.JFIF_minor_version = 1;
    c.density_unit = 0;
    c.X_density = 1;
    c.Y_density = 1;
    c.write_Adobe_marker = FALSE;

    jpeg_start_compress(&c, TRUE);
    const size_t stride = static_cast<size_t>(width) * components;
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + c.next_scanline * stride);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    return !s->errors.warned;
}

struct JpegDecodeState {
    jpeg_decompress_struct cinfo;
    JpegErrorState errors;
    bool created;
};

bool ReadJpegHeaderGuarded(JpegDecodeState* s, const uint8_t* data, size_t size) {
    if (setjmp(s->errors.jump)) return false;
    s->cinfo.err = &s->errors.manager;
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    jpeg_mem_src(&s->cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s->cinfo, TRUE);
    s->cinfo.out_color_space = JCS_RGB;
    return !s->errors.warned;
}

bool ReadJpegRowsGuarded(JpegDecodeState* s, uint8_t* pixels) {
    if (setjmp(s->errors.jump)) return false;
    jpeg_decompress_struct& d = s->cinfo;
    jpeg_start_decompress(&d);
    if (d.output_components != 3) {
        CopyMessage(s->errors.message, sizeof s->errors.message,
                    "The JPEG colour space cannot be shown as RGB.");
        return false;
    }
    const size_t stride = static_cast<size_t>(d.output_width) * 3;
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = pixels + d.output_scanline * stride;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    return !s->errors.warned;
}

// ---- resampling ---------------------------------------------------------------------------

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
};

AxisTaps AreaTaps(int32_t source, int32_t target) {
    // Positions in units of 1/target source pixels: target pixel t spans
    // [t * source, (t + 1) * source), source pixel i spans [i * target, (i + 1) * target).
    const int64_t s = source;
    const int64_t n = target;
    auto firstCovered = [&](int64_t t) { return t * s / n; };
    auto lastCovered = [&](int64_t t) { return ((t + 1) * s - 1) / n; };
    int64_t taps = 1;
    for (int64_t t = 0; t < n; ++t) taps = std::max(taps, lastCovered(t) - firstCovered(t) + 1);

    AxisTaps axis;
    axis.taps = static_cast<int32_t>(taps);
    axis.first.resize(target);
    axis.weights.assign(static_cast<size_t>(n * taps), 0.0f);
    for (int64_t t = 0; t < n; ++t) {
        const int64_t begin = t * s;
        const int64_t end = begin + s;
        const int64_t start = std::min(firstCovered(t), s - taps);  // taps stay in the picture
        axis.first[t] = static_cast<int32_t>(start);
        for (int64_t i = firstCovered(t); i <= lastCovered(t); ++i) {
            const int64_t covered = std::min(end, (i + 1) * n) - std::max(begin, i * n);
            axis.weights[static_cast<size_t>(t * taps + i - start)] =
                static_cast<float>(static_cast<double>(covered) / s);
        }
    }
    return axis;
}

// One row of sums for a target row from the taps source rows starting at in: each source
// pixel's colour times its alpha, and its alpha, weighted and added up tap by tap (four
// floats per pixel). The products of colour and alpha are exact integers, so every form
// below gives the same sums.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PICON_AVX2_ROWS 1
__attribute__((target("avx2"))) inline __m256 WeightedPairAvx2(const uint8_t* in) {
    const __m256i pixels =
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in)));
    const __m256i alpha = _mm256_shuffle_epi32(pixels, 0xFF);
    const __m256i colour = _mm256_blend_epi32(pixels, _mm256_set1_epi32(1), 0x88);
    return _mm256_cvtepi32_ps(_mm256_mullo_epi32(colour, alpha));
}

// Two pixels per step where the processor has AVX2.
__attribute__((target("avx2"))) int32_t SumRowsAvx2(const uint8_t* in, size_t stride,
                                                    const float* w, int32_t taps, int32_t width,
                                                    float* sum) {
    int32_t x = 0;
    for (; x + 2 <= width; x += 2, in += 8, sum += 8) {
        __m256 total = _mm256_mul_ps(_mm256_set1_ps(w[0]), WeightedPairAvx2(in));
        for (int32_t k = 1; k < taps; ++k) {
            total = _mm256_add_ps(
                total, _mm256_mul_ps(_mm256_set1_ps(w[k]), WeightedPairAvx2(in + k * stride)));
        }
        _mm256_storeu_ps(sum, total);
    }
    return x;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

#ifdef __SSE2__
// The colour-times-alpha and alpha of two pixels, as 16-bit lanes: at most 255 x 255.
inline __m128i WeightedPairSse2(const uint8_t* in) {
    const __m128i pixels = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in)),
                                             _mm_setzero_si128());
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xFF), 0xFF);
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaOne = _mm_set_epi16(1, 0, 0, 0, 1, 0, 0, 0);
    const __m128i colour = _mm_or_si128(_mm_and_si128(pixels, colourLanes), alphaOne);
    return _mm_mullo_epi16(colour, alpha);
}
#endif

void SumRows(const uint8_t* in, size_t stride, const float* w, int32_t taps, int32_t width,
             float* sum) {
    int32_t x = 0;
#ifdef PICON_AVX2_ROWS
    if (HasAvx2()) {
        x = SumRowsAvx2(in, stride, w, taps, width, sum);
        in += 4 * static_cast<size_t>(x);
        sum += 4 * static_cast<size_t>(x);
    }
#endif
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; x + 2 <= width; x += 2, in += 8, sum += 8) {
        __m128 first = _mm_setzero_ps();
        __m128 second = _mm_setzero_ps();
        for (int32_t k = 0; k < taps; ++k) {
            const __m128i weighted = WeightedPairSse2(in + k * stride);
            const __m128 weight = _mm_set1_ps(w[k]);
            first = _mm_add_ps(
                first, _mm_mul_ps(weight, _mm_cvtepi32_ps(_mm_unpacklo_epi16(weighted, zero))));
            second = _mm_add_ps(
                second, _mm_mul_ps(weight, _mm_cvtepi32_ps(_mm_unpackhi_epi16(weighted, zero))));
        }
        _mm_storeu_ps(sum, first);
        _mm_storeu_ps(sum + 4, second);
    }
#endif
    for (; x < width; ++x, in += 4, sum += 4) {
        float total[4] = {0, 0, 0, 0};
        for (int32_t k = 0; k < taps; ++k) {
            const uint8_t* p = in + k * stride;
            const unsigned a = p[3];
            total[0] += w[k] * static_cast<float>(p[0] * a);
            total[1] += w[k] * static_cast<float>(p[1] * a);
            total[2] += w[k] * static_cast<float>(p[2] * a);
            total[3] += w[k] * static_cast<float>(a);
        }
        std::memcpy(sum, total, sizeof total);
    }
}

// One target pixel from count pixels of a row of SumRows sums: the colour is the
// alpha-weighted average, so transparent pixels lend it nothing. A fully transparent pixel
// has no colour to average; it stays black.
void AverageAcross(const float* px, const float* w, int32_t count, uint8_t* out) {
#ifdef __SSE2__
    __m128 sum = _mm_setzero_ps();
    for (int32_t k = 0; k < count; ++k, px += 4) {
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w[k]), _mm_loadu_ps(px)));
    }
    const __m128 alpha = _mm_shuffle_ps(sum, sum, 0xFF);
    const __m128 colourLanes = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 transparent = _mm_cmple_ps(alpha, _mm_setzero_ps());
    __m128 value = _mm_mul_ps(sum, _mm_div_ps(_mm_set1_ps(1.0f), alpha));
    value = _mm_or_ps(_mm_and_ps(value, colourLanes), _mm_andnot_ps(colourLanes, alpha));
    value = _mm_andnot_ps(_mm_and_ps(transparent, colourLanes), value);
    value = _mm_min_ps(_mm_add_ps(value, _mm_set1_ps(0.5f)), _mm_set1_ps(255.0f));
    const __m128i whole = _mm_cvttps_epi32(value);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(whole, whole), whole);
    const int packed = _mm_cvtsi128_si32(bytes);
    std::memcpy(out, &packed, 4);
#else
    // Values are never negative here, so adding a half and truncating rounds to nearest.
    auto ToByte = [](float value) { return static_cast<uint8_t>(std::min(value + 0.5f, 255.0f)); };
    float r = 0, g = 0, b = 0, a = 0;
    for (int32_t k = 0; k < count; ++k, px += 4) {
        r += w[k] * px[0];
        g += w[k] * px[1];
        b += w[k] * px[2];
        a += w[k] * px[3];
    }
    out[0] = out[1] = out[2] = 0;
    if (a > 0.0f) {
        const float unweight = 1.0f / a;
        out[0] = ToByte(r * unweight);
        out[1] = ToByte(g * unweight);
        out[2] = ToByte(b * unweight);
    }
    out[3] = ToByte(a);
#endif
}

// A whole target row from a row of SumRows sums, four pixels at a time where it can;
// each pixel comes out as AverageAcross gives it.
void AverageRowAcross(const float* sum, const AxisTaps& across, int32_t newWidth, uint8_t* out) {
    int32_t x = 0;
#ifdef __SSE2__
    auto total = [&](int32_t t) {
        const float* px = sum + static_cast<size_t>(across.first[t]) * 4;
        const float* w = across.weights.data() + static_cast<size_t>(t) * across.taps;
        __m128 value = _mm_mul_ps(_mm_set1_ps(w[0]), _mm_loadu_ps(px));
        for (int32_t k = 1; k < across.taps; ++k) {
            value = _mm_add_ps(value, _mm_mul_ps(_mm_set1_ps(w[k]), _mm_loadu_ps(px + 4 * k)));
        }
        return value;
    };
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 top = _mm_set1_ps(255.0f);
    for (; x + 4 <= newWidth; x += 4, out += 16) {
        __m128 red = total(x);
        __m128 green = total(x + 1);
        __m128 blue = total(x + 2);
        __m128 alpha = total(x + 3);
        _MM_TRANSPOSE4_PS(red, green, blue, alpha);  // now four pixels' reds, greens, ...
        const __m128 unweight =
            _mm_and_ps(_mm_cmpgt_ps(alpha, _mm_setzero_ps()), _mm_div_ps(_mm_set1_ps(1.0f), alpha));
        auto round = [&](__m128 v) {
            return _mm_cvttps_epi32(_mm_min_ps(_mm_add_ps(v, half), top));
        };
        const __m128i r = round(_mm_mul_ps(red, unweight));
        const __m128i g = round(_mm_mul_ps(green, unweight));
        const __m128i b = round(_mm_mul_ps(blue, unweight));
        const __m128i a = round(alpha);
        // Planes of red, blue, green, alpha bytes, then interleaved into pixels.
        const __m128i planes = _mm_packus_epi16(_mm_packs_epi32(r, b), _mm_packs_epi32(g, a));
        const __m128i pairs = _mm_unpacklo_epi8(planes, _mm_srli_si128(planes, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_unpacklo_epi16(pairs, _mm_srli_si128(pairs, 8)));
    }
#endif
    for (; x < newWidth; ++x, out += 4) {
        const float* px = sum + static_cast<size_t>(across.first[x]) * 4;
        AverageAcross(px, across.weights.data() + static_cast<size_t>(x) * across.taps, across.taps,
                      out);
    }
}

// Every target pixel is written, so the target's earlier content does not matter.
void ResizeArea(const PngPicture& source, int32_t newWidth, int32_t newHeight, PngPicture& result) {
    const AxisTaps across = AreaTaps(source.Width, newWidth);
    const AxisTaps down = AreaTaps(source.Height, newHeight);

    // Each target row first averages its source rows into one row of alpha-weighted colour
    // and alpha, then averages that row across.
    std::vector<float> rowsAveraged(static_cast<size_t>(source.Width) * 4);
    for (int32_t y = 0; y < newHeight; ++y) {
        SumRows(source.Row(down.first[y]), source.RowBytes,
                down.weights.data() + static_cast<size_t>(y) * down.taps, down.taps, source.Width,
                rowsAveraged.data());
        AverageRowAcross(rowsAveraged.data(), across, newWidth, result.Row(y));
    }
}

void ResizeNearest(const PngPicture& source, int32_t newWidth, int32_t newHeight,
                   PngPicture& result) {
    for (int32_t y = 0; y < newHeight; ++y) {
        const int64_t sy = (2 * static_cast<int64_t>(y) + 1) * source.Height / (2 * newHeight);
        const uint8_t* in = source.Row(static_cast<int32_t>(sy));
        uint8_t* out = result.Row(y);
        for (int32_t x = 0; x < newWidth; ++x) {
            const int64_t sx = (2 * static_cast<int64_t>(x) + 1) * source.Width / (2 * newWidth);
            std::memcpy(out + 4 * x, in + 4 * sx, 4);
        }
    }
}

void CheckPictureSize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) {
        throw PiconError("The picture size " + std::to_string(width) + " x " +
                         std::to_string(height) + " is not valid.");
    }
    if (static_cast<int64_t>(width) * height > kMaxPicturePixels) ThrowTooLarge(width, height);
}

}  // namespace

// Makes the picture an RGBA one of this size, keeping its pixel memory where it can.
void ShapeRgba(PngPicture& picture, int32_t width, int32_t height) {
    CheckPictureSize(width, height);
    picture.Width = width;
    picture.Height = height;
    picture.ColorType = kPngRgba;
    picture.BitDepth = 8;
    picture.RowBytes = static_cast<size_t>(width) * 4;
    picture.Pixels.resize(picture.RowBytes * height);
    picture.Palette.clear();
    picture.HasTransparency = false;
    picture.Transparency.clear();
}

PngPicture MakeRgbaPicture(int32_t width, int32_t height) {
    PngPicture picture;
    ShapeRgba(picture, width, height);
    return picture;
}

void ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
#ifdef _WIN32
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw PiconError(SystemText(errno));
    size_t got = 0;
    for (;;) {
        // Room for the whole of a picon file at the first read, more for larger files.
        bytes.resize(std::max<size_t>(bytes.size() * 2, 65536));
        got += std::fread(bytes.data() + got, 1, bytes.size() - got, file);
        if (got < bytes.size()) break;
    }
    bytes.resize(got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) throw PiconError(SystemText(error));
#else
    // One open, one fstat and reads into room for the whole file: an export reads thousands.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw PiconError(SystemText(errno));
    const Descriptor file{fd};
    struct stat info {};
    size_t room = 65536;  // for what does not tell its size (pipes, special files)
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        room = static_cast<size_t>(info.st_size) + 1;  // the end shows as a read of 0 bytes
    }
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) bytes.resize(std::max(room, bytes.size() * 2));
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            bytes.clear();
            throw PiconError(SystemText(error));
        }
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
#endif
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

PngPicture DecodePng(const uint8_t* data, size_t size) {
    PngPicture picture;
    DecodePng(data, size, picture);
    return picture;
}

void DecodePng(const uint8_t* data, size_t size, PngPicture& picture) {
    PngReadState state{data, size, 0, false, {}};
    PngReader reader(&state);
    png_set_read_fn(reader.png(), &state, PngRead);

    PngHeader header{};
    if (!ReadPngHeaderGuarded(reader.png(), reader.info(), &header)) {
        throw PiconError(state.message);
    }
    if (static_cast<uint64_t>(header.width) * header.height >
        static_cast<uint64_t>(kMaxPicturePixels)) {
        ThrowTooLarge(header.width, header.height);
    }

    picture.Palette.clear();
    picture.HasTransparency = false;
    picture.Transparency.clear();
    picture.Width = static_cast<int32_t>(header.width);
    picture.Height = static_cast<int32_t>(header.height);
    picture.ColorType = header.colorType;
    picture.BitDepth = header.bitDepth;
    picture.RowBytes = header.rowBytes;
    picture.Pixels.resize(header.rowBytes * header.height);
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = picture.Row(static_cast<int32_t>(y));

    if (!ReadPngRowsGuarded(reader.png(), rows.data()) || state.warned) {
        throw PiconError(state.message);
    }

    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (png_get_PLTE(reader.png(), reader.info(), &palette, &paletteSize) != 0) {
        for (int i = 0; i < paletteSize; ++i) {
            picture.Palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
        }
    }
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    if (png_get_tRNS(reader.png(), reader.info(), &alpha, &alphaCount, nullptr) != 0) {
        picture.HasTransparency = true;
        if (header.colorType == kPngPalette && alpha != nullptr) {
            picture.Transparency.assign(alpha, alpha + alphaCount);
        }
    }
}

PngPicture LoadPngFile(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    return DecodePng(bytes.data(), bytes.size());
}

void ConvertToRgba(PngPicture& picture) {
    if (picture.IsRgba8()) return;
    PngPicture rgba = MakeRgbaPicture(picture.Width, picture.Height);
    const int depth = picture.StoredDepth();
    const unsigned mask = (1u << depth) - 1;
    // Sample x of a row of packed or whole bytes, leftmost pixel in the high bits.
    auto sample = [depth, mask](const uint8_t* row, int32_t x) -> unsigned {
        if (depth == 8) return row[x];
        const size_t bit = static_cast<size_t>(x) * depth;
        return (row[bit / 8] >> (8 - depth - bit % 8)) & mask;
    };

    for (int32_t y = 0; y < picture.Height; ++y) {
        const uint8_t* in = picture.Row(y);
        uint8_t* out = rgba.Row(y);
        for (int32_t x = 0; x < picture.Width; ++x, out += 4) {
            switch (picture.ColorType) {
                case kPngGrey: {
                    // 255, 85, 17 and 1 map the largest sample of each depth onto 255.
                    const auto grey = static_cast<uint8_t>(sample(in, x) * (255 / mask));
                    out[0] = out[1] = out[2] = grey;
                    out[3] = 255;
                    break;
                }
                case kPngRgb:
                    std::memcpy(out, in + 3 * static_cast<size_t>(x), 3);
                    out[3] = 255;
                    break;
                case kPngPalette: {
                    const unsigned index = sample(in, x);
                    if (index >= picture.Palette.size()) {
                        throw PiconError("There is no such palette entry.");
                    }
                    const PngColor& color = picture.Palette[index];
                    out[0] = color.Red;
                    out[1] = color.Green;
                    out[2] = color.Blue;
                    out[3] =
                        index < picture.Transparency.size() ? picture.Transparency[index] : 255;
                    break;
                }
                case kPngGreyAlpha:
                    out[0] = out[1] = out[2] = in[2 * static_cast<size_t>(x)];
                    out[3] = in[2 * static_cast<size_t>(x) + 1];
                    break;
                case kPngRgba:
                    std::memcpy(out, in + 4 * static_cast<size_t>(x), 4);
                    break;
                default:
                    throw PiconError("The PNG colour type " + std::to_string(picture.ColorType) +
                                     " is not known.");
            }
        }
    }
    picture = std::move(rgba);
}

void ResizePng(const PngPicture& source, int32_t newWidth, int32_t newHeight, uint8_t stretchMode,
               PngPicture& target) {
    if (!source.IsRgba8()) throw PiconError("Only an 8-bit RGBA picture can be resized.");
    if (newWidth == source.Width && newHeight == source.Height) {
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

PngPicture ResizePng(const PngPicture& source, int32_t newWidth, int32_t newHeight,
                     uint8_t stretchMode) {
    PngPicture target;
    ResizePng(source, newWidth, newHeight, stretchMode, target);
    return target;
}

void FlattenOnWhite(const PngPicture& picture, std::vector<uint8_t>& rgb) {
    rgb.resize(static_cast<size_t>(picture.Width) * picture.Height * 3);
    uint8_t* out = rgb.data();
    for (int32_t y = 0; y < picture.Height; ++y) {
        const uint8_t* in = picture.Row(y);
        for (int32_t x = 0; x < picture.Width; ++x, in += 4, out += 3) {
            const unsigned a = in[3];
            const unsigned white = 255 * (255 - a) + 255;
            out[0] = static_cast<uint8_t>((in[0] * a + white) >> 8);
            out[1] = static_cast<uint8_t>((in[1] * a + white) >> 8);
            out[2] = static_cast<uint8_t>((in[2] * a + white) >> 8);
        }
    }
}

std::vector<uint8_t> FlattenOnWhite(const PngPicture& picture) {
    std::vector<uint8_t> rgb;
    FlattenOnWhite(picture, rgb);
    return rgb;
}

void EncodePixels(const uint8_t* pixels, int32_t width, int32_t height, int components,
                  std::vector<uint8_t>& jpeg) {
    JpegEncodeState state{};
    InitJpegErrors(&state.errors);
    const bool ok = EncodeJpegGuarded(&state, pixels, width, height, components);
    if (ok) jpeg.assign(state.output, state.output + state.outputSize);
    if (state.created) jpeg_destroy_compress(&state.cinfo);
    std::free(state.output);
    if (!ok) throw PiconError(state.errors.message);
}

void EncodeJpeg(const uint8_t* rgb, int32_t width, int32_t height, std::vector<uint8_t>& jpeg) {
    EncodePixels(rgb, width, height, 3, jpeg);
}

void EncodeFlattenedJpeg(const PngPicture& flattened, std::vector<uint8_t>& jpeg) {
    EncodePixels(flattened.Pixels.data(), flattened.Width, flattened.Height, 4, jpeg);
}

void FlattenOnWhiteInPlace(PngPicture& picture) {
    uint8_t* p = picture.Pixels.data();
    const size_t count = static_cast<size_t>(picture.Width) * picture.Height;
    size_t i = 0;
#ifdef __SSE2__
    // The largest sum, 255 x 255 + 255, fits 16 bits, so eight samples go at a time.
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    auto flatten = [&](__m128i x) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF);
        const __m128i white = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(full, a), full), full);
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, a), white), 8);
    };
    for (; i + 4 <= count; i += 4, p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i flat = _mm_packus_epi16(flatten(_mm_unpacklo_epi8(x, zero)),
                                              flatten(_mm_unpackhi_epi8(x, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(flat, alphaBytes));
    }
#endif
    for (; i < count; ++i, p += 4) {
        const unsigned a = p[3];
        const unsigned white = 255 * (255 - a) + 255;
        p[0] = static_cast<uint8_t>((p[0] * a + white) >> 8);
        p[1] = static_cast<uint8_t>((p[1] * a + white) >> 8);
        p[2] = static_cast<uint8_t>((p[2] * a + white) >> 8);
        p[3] = 255;
    }
}

std::vector<uint8_t> EncodeJpeg(const uint8_t* rgb, int32_t width, int32_t height) {
    std::vector<uint8_t> jpeg;
    EncodeJpeg(rgb, width, height, jpeg);
    return jpeg;
}

RgbImage DecodeJpeg(const uint8_t* data, size_t size) {
    JpegDecodeState state{};
    InitJpegErrors(&state.errors);
    struct Destroy {
        JpegDecodeState* s;
        ~Destroy() {
            if (s->created) jpeg_destroy_decompress(&s->cinfo);
        }
    } destroy{&state};

    if (!ReadJpegHeaderGuarded(&state, data, size)) throw PiconError(state.errors.message);
    const uint64_t width = state.cinfo.image_width;
    const uint64_t height = state.cinfo.image_height;
    if (width * height > static_cast<uint64_t>(kMaxPicturePixels)) ThrowTooLarge(width, height);

    RgbImage image;
    image.Width = static_cast<int32_t>(width);
    image.Height = static_cast<int32_t>(height);
    image.Pixels.resize(width * height * 3);
    if (!ReadJpegRowsGuarded(&state, image.Pixels.data())) throw PiconError(state.errors.message);
    return image;
}

void WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
    // A name of our own next to the target, so the rename stays within one file system and
    // concurrent writers never share a temporary file.
    static std::atomic<uint64_t> counter{std::random_device{}()};
    auto fail = [&path](int error) -> PiconError {
        return PiconError("Cannot create file \"" + path + "\". " + SystemText(error));
    };
#ifdef _WIN32
    const fs::path target(path);
    const fs::path temporary = target.parent_path() / ("." + target.filename().string() + "." +
                                                       std::to_string(counter++) + ".tmp");
    const std::string temporaryName = temporary.string();

    std::FILE* file = std::fopen(temporaryName.c_str(), "wbx");
    if (file == nullptr) throw fail(errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && !closed) error = errno;
    if (!written || !closed) {
        std::remove(temporaryName.c_str());
        throw fail(error != 0 ? error : EIO);
    }
    std::error_code renameError;
    fs::rename(temporary, target, renameError);
    if (renameError) {
        std::remove(temporaryName.c_str());
        throw fail(renameError.value());
    }
#else
    const size_t nameStart = path.rfind('/') + 1;  // 0 without a folder
    std::string temporary;
    temporary.reserve(path.size() + 26);
    temporary.append(path, 0, nameStart).append(1, '.').append(path, nameStart);
    temporary.append(1, '.').append(std::to_string(counter++)).append(".tmp");

    int fd;
    do {
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw fail(errno);
    int error = 0;
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw fail(error);
    }
#endif
}

void SavePngAsJpeg(const PngPicture& picture, const std::string& path) {
    PngPicture flattened = picture;
    FlattenOnWhiteInPlace(flattened);
    std::vector<uint8_t> jpeg;
    EncodeFlattenedJpeg(flattened, jpeg);
    WriteFileReplacing(path, jpeg);
}

std::vector<uint8_t> ResizeJpeg(const uint8_t* data, size_t size) {
    const RgbImage image = DecodeJpeg(data, size);
    PngPicture picture = MakeRgbaPicture(image.Width, image.Height);
    const uint8_t* in = image.Pixels.data();
    uint8_t* out = picture.Pixels.data();
    for (size_t i = 0, n = static_cast<size_t>(image.Width) * image.Height; i < n; ++i) {
        std::memcpy(out + 4 * i, in + 3 * i, 3);
        out[4 * i + 3] = 255;
    }
    PngPicture resized = ResizePng(picture, kSparkPiconWidth, kSparkPiconHeight, 1);
    FlattenOnWhiteInPlace(resized);
    std::vector<uint8_t> jpeg;
    EncodeFlattenedJpeg(resized, jpeg);
    return jpeg;
}

void ResizeJpegFile(const std::string& sourcePath, const std::string& targetPath) {
    const std::vector<uint8_t> bytes = ReadWholeFile(sourcePath);
    WriteFileReplacing(targetPath, ResizeJpeg(bytes.data(), bytes.size()));
}

}  // namespace picon
