#include "export/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/picon_error.h"
#include "export/deflate_png_reader.h"

namespace picon {

namespace {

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
    bool keepsLowBytes;  // 16-bit rows read whole, for a tRNS colour compared on every bit
};

void CopyMessage(char* target, size_t capacity, const char* text) {
    std::snprintf(target, capacity, "%s", text != nullptr ? text : "unknown error");
}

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
    header->keepsLowBytes =
        header->bitDepth == 16 && png_get_valid(png, info, PNG_INFO_tRNS) != 0 &&
        (header->colorType == PNG_COLOR_TYPE_GRAY || header->colorType == PNG_COLOR_TYPE_RGB);
    if (header->bitDepth == 16 && !header->keepsLowBytes) png_set_strip_16(png);  // high byte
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

// Owns libpng's read and info structs for one decoding.
class PngReader {
public:
    explicit PngReader(PngReadState* state) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, PngError, PngWarning);
        if (png_ != nullptr) info_ = png_create_info_struct(png_);
        if (png_ == nullptr || info_ == nullptr) {
            // The destructor does not run for a constructor that throws.
            png_destroy_read_struct(&png_, &info_, nullptr);
            throw PiconError("Not enough memory.");
        }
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

}  // namespace

PngPicture DecodePng(const uint8_t* data, size_t size) {
    PngPicture picture;
    DecodePng(data, size, picture);
    return picture;
}

void DecodePng(const uint8_t* data, size_t size, PngPicture& picture) {
    if (!ReadPngWithLibdeflate(data, size, picture)) DecodePngWithLibpng(data, size, picture);
}

void DecodePngWithLibpng(const uint8_t* data, size_t size, PngPicture& picture) {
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

    StartDecodedPicture(picture, header.width, header.height, header.colorType, header.bitDepth);
    // Whole 16-bit rows are split afterwards into the high bytes the picture holds and the
    // low bytes beside them.
    std::vector<uint8_t> wide;
    std::vector<uint8_t>& target = header.keepsLowBytes ? wide : picture.pixels;
    target.resize(header.rowBytes * header.height);
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = target.data() + y * header.rowBytes;

    if (!ReadPngRowsGuarded(reader.png(), rows.data()) || state.warned) {
        throw PiconError(state.message);
    }
    picture.rowBytes = header.keepsLowBytes ? header.rowBytes / 2 : header.rowBytes;
    if (header.keepsLowBytes) {
        const size_t samples = wide.size() / 2;
        picture.pixels.resize(samples);
        picture.lowBytes.resize(samples);
        for (size_t i = 0; i < samples; ++i) {
            picture.pixels[i] = wide[2 * i];
            picture.lowBytes[i] = wide[2 * i + 1];
        }
    }

    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (png_get_PLTE(reader.png(), reader.info(), &palette, &paletteSize) != 0) {
        for (int i = 0; i < paletteSize; ++i) {
            picture.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
        }
    }
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p key = nullptr;
    if (png_get_tRNS(reader.png(), reader.info(), &alpha, &alphaCount, &key) != 0) {
        picture.hasTransparency = true;
        if (header.colorType == kPngPalette && alpha != nullptr) {
            picture.transparency.assign(alpha, alpha + alphaCount);
        }
        if (header.colorType != kPngPalette && key != nullptr) {
            picture.keyColor = {key->gray, key->red, key->green, key->blue};
        }
    }
}

}  // namespace picon
