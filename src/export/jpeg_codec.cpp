#include "export/jpeg_codec.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstdlib>

#include "base/picon_error.h"
#include "fileio/thread_object.h"

namespace picon {

namespace {

void CopyMessage(char* target, size_t capacity, const char* text) {
    std::snprintf(target, capacity, "%s", text != nullptr ? text : "unknown error");
}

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

// Plain data, because libjpeg leaves by longjmp.
struct JpegEncodeState {
    jpeg_compress_struct cinfo;
    JpegErrorState errors;
    unsigned char* output;     // libjpeg's output memory, kept from picture to picture
    unsigned long outputSize;  // the bytes of the last picture in it
    unsigned long capacity;    // what it holds at least
    bool created;
};

// The setjmp scopes below hold no object with a destructor: longjmp would skip it.
// components is 3 for RGB rows, 4 for RGBX rows whose fourth byte is not looked at.
bool EncodeJpegGuarded(JpegEncodeState* s, const uint8_t* rgb, int32_t width, int32_t height,
                       int components) {
    if (setjmp(s->errors.jump)) return false;
    if (!s->created) {
        s->cinfo.err = &s->errors.manager;
        jpeg_create_compress(&s->cinfo);
        s->created = true;
    }
    // The memory of the last picture is offered again; libjpeg takes more when it needs it.
    s->outputSize = s->capacity;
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

// Owns a thread's libjpeg compressor and the memory its output goes to, kept from picture to
// picture: each picture sets every parameter afresh, so it gets the same bytes as from a new
// compressor.
class JpegEncoder {
public:
    JpegEncoder() : state_{} { InitJpegErrors(&state_.errors); }
    ~JpegEncoder() {
        if (state_.created) jpeg_destroy_compress(&state_.cinfo);
        std::free(state_.output);
    }
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    void Encode(const uint8_t* pixels, int32_t width, int32_t height, int components,
                std::vector<uint8_t>& jpeg) {
        InitJpegErrors(&state_.errors);
        unsigned char* offered = state_.output;
        const bool encoded = EncodeJpegGuarded(&state_, pixels, width, height, components);
        if (state_.output != offered) {
            // libjpeg moved the picture to larger memory of its own: the offered memory is ours.
            std::free(offered);
            state_.capacity = 0;
        }
        if (!encoded) {
            if (state_.created) jpeg_abort_compress(&state_.cinfo);  // idle again, for the next
            throw PiconError(state_.errors.message);
        }
        state_.capacity = std::max(state_.capacity, state_.outputSize);
        jpeg.assign(state_.output, state_.output + state_.outputSize);
    }

private:
    JpegEncodeState state_;
};

JpegEncoder& EncoderOfThisThread() { return ThreadObject<JpegEncoder>(); }

struct JpegDecodeState {
    jpeg_decompress_struct cinfo;
    JpegErrorState errors;
    bool created;
};

bool ReadJpegHeaderGuarded(JpegDecodeState* s, const uint8_t* data, size_t size) {
    if (setjmp(s->errors.jump)) return false;
    if (!s->created) {
        s->cinfo.err = &s->errors.manager;
        jpeg_create_decompress(&s->cinfo);
        s->created = true;
    }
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

// Owns the libjpeg decompressor of one picture, destroyed after it however it ended.
class JpegDecoder {
public:
    JpegDecoder() : state_{} { InitJpegErrors(&state_.errors); }
    ~JpegDecoder() {
        if (state_.created) jpeg_destroy_decompress(&state_.cinfo);
    }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    void Decode(const uint8_t* data, size_t size, RgbImage& image) {
        InitJpegErrors(&state_.errors);
        // A decompressor keeps the quantization and Huffman tables of the last picture, and a
        // picture that lacks one would be decoded with them instead of being refused: each
        // picture gets a fresh one.
        struct Fresh {
            JpegDecodeState& s;
            ~Fresh() {
                if (s.created) jpeg_destroy_decompress(&s.cinfo);
                s.created = false;
            }
        } fresh{state_};
        if (!ReadJpegHeaderGuarded(&state_, data, size)) throw PiconError(state_.errors.message);
        const uint64_t width = state_.cinfo.image_width;
        const uint64_t height = state_.cinfo.image_height;
        if (width * height > static_cast<uint64_t>(kMaxPicturePixels)) {
            ThrowTooLarge(width, height);
        }
        image.width = static_cast<int32_t>(width);
        image.height = static_cast<int32_t>(height);
        image.pixels.resize(width * height * 3);
        if (!ReadJpegRowsGuarded(&state_, image.pixels.data())) {
            throw PiconError(state_.errors.message);
        }
    }

private:
    JpegDecodeState state_;
};

}  // namespace

void EncodeJpeg(const uint8_t* rgb, int32_t width, int32_t height, std::vector<uint8_t>& jpeg) {
    EncoderOfThisThread().Encode(rgb, width, height, 3, jpeg);
}

std::vector<uint8_t> EncodeJpeg(const uint8_t* rgb, int32_t width, int32_t height) {
    std::vector<uint8_t> jpeg;
    EncodeJpeg(rgb, width, height, jpeg);
    return jpeg;
}

void EncodeFlattenedJpeg(const RgbaPicture& flattened, std::vector<uint8_t>& jpeg) {
    EncoderOfThisThread().Encode(flattened.pixels.data(), flattened.width, flattened.height, 4,
                                 jpeg);
}

void DecodeJpeg(const uint8_t* data, size_t size, RgbImage& image) {
    // A fresh decompressor for every picture (see JpegDecoder::Decode): nothing to keep.
    JpegDecoder decoder;
    decoder.Decode(data, size, image);
}

RgbImage DecodeJpeg(const uint8_t* data, size_t size) {
    RgbImage image;
    DecodeJpeg(data, size, image);
    return image;
}

}  // namespace picon
