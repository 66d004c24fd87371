/*
 * Tells a picture's kind from its first bytes and turns PNG and JPEG data into 8-bit RGBA. PNG
 * data goes through DecodePng and ConvertToRgba, JPEG data through DecodeJpeg and a loop that adds
 * the alpha; any other signature ends in an exception. The intermediate picture lives in the
 * DecodeScratch, so two calls running at once need one each.
 */
#include "export/picture_decode.h"

#include <cstring>
#include <string>

#include "base/picon_error.h"
#include "export/jpeg_codec.h"
#include "export/png_reader.h"
#include "export/png_to_rgba.h"

namespace picon {

namespace {

// The length is checked before the compare, so short or empty input simply doesn't match. strlen
// ends at the first zero byte, so a magic can't contain one.
bool StartsWith(std::span<const uint8_t> bytes, size_t offset, const char* magic) {
    const size_t length = std::strlen(magic);
    return bytes.size() >= offset + length &&
           std::memcmp(bytes.data() + offset, magic, length) == 0;
}

}  // namespace

PictureSignature SignatureOf(std::span<const uint8_t> bytes) {
    if (StartsWith(bytes, 0, "\x89PNG\r\n\x1a\n")) return PictureSignature::Png;
    // SOI and the first marker; every JPEG, JFIF, Exif or plain, starts so.
    if (StartsWith(bytes, 0, "\xff\xd8\xff")) return PictureSignature::Jpeg;
    // Bytes 4 to 7 hold the RIFF size, which varies, so they are skipped; RIFF alone also begins
    // WAV and AVI files.
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WEBP")) {
        return PictureSignature::WebP;
    }
    if (StartsWith(bytes, 0, "GIF87a") || StartsWith(bytes, 0, "GIF89a")) {
        return PictureSignature::Gif;
    }
    if (StartsWith(bytes, 0, "BM")) return PictureSignature::Bmp;
    if (StartsWith(bytes, 0, "8BPS")) return PictureSignature::Photoshop;
    return PictureSignature::Unknown;
}

void ThrowNotPngOrJpeg(PictureSignature signature) {
    const char* kind = nullptr;
    switch (signature) {
        case PictureSignature::WebP:
            kind = "WebP";
            break;
        case PictureSignature::Gif:
            kind = "GIF";
            break;
        case PictureSignature::Bmp:
            kind = "BMP";
            break;
        case PictureSignature::Photoshop:
            kind = "Photoshop";
            break;
        case PictureSignature::Png:
        case PictureSignature::Jpeg:
        case PictureSignature::Unknown:
            break;
    }
    if (kind == nullptr) throw PiconError("Это не рисунок PNG или JPEG.");
    throw PiconError(std::string("Это рисунок ") + kind + ", а не PNG или JPEG.");
}

RgbaPicture DecodePicture(std::span<const uint8_t> bytes) {
    RgbaPicture rgba;
    DecodeScratch scratch;
    DecodePicture(bytes, rgba, scratch);
    return rgba;
}

void DecodePicture(std::span<const uint8_t> bytes, RgbaPicture& rgba, DecodeScratch& scratch) {
    const PictureSignature signature = SignatureOf(bytes);
    if (signature == PictureSignature::Png) {
        DecodePng(bytes.data(), bytes.size(), scratch.png);
        // May swap pixel buffers with rgba, so scratch.png is not to be read afterwards.
        ConvertToRgba(scratch.png, rgba);
        return;
    }
    if (signature != PictureSignature::Jpeg) ThrowNotPngOrJpeg(signature);
    RgbImage& rgb = scratch.jpeg;
    DecodeJpeg(bytes.data(), bytes.size(), rgb);
    ShapeRgba(rgba, rgb.width, rgb.height);
    const uint8_t* in = rgb.pixels.data();
    uint8_t* out = rgba.pixels.data();
    // The cast makes the product size_t, not int32_t. Pixel 2 copies bytes 6 to 8 to 8 to 10 and
    // sets byte 11.
    for (size_t i = 0, n = static_cast<size_t>(rgb.width) * rgb.height; i < n; ++i) {
        std::memcpy(out + 4 * i, in + 3 * i, 3);
        out[4 * i + 3] = 255;
    }
}

}  // namespace picon
