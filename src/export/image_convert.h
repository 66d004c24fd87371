#pragma once
// Picon pictures: PNG decoding as the file has it, conversion to 8-bit RGBA, area-averaging
// resize, flattening on white and the JPEG files the receiver shows.
//
// Every failure is a PiconError whose what() names the problem; the export puts the path in
// front of it. gAMA chunks are not applied: samples are taken as the file stores them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tables/parse_tables.h"

namespace picon {

// PNG colour types.
enum : int {
    kPngGrey = 0,
    kPngRgb = 2,
    kPngPalette = 3,
    kPngGreyAlpha = 4,
    kPngRgba = 6,
};

// Pictures that declare more pixels than this are refused before any pixel memory is taken.
inline constexpr int64_t kMaxPicturePixels = 64'000'000;

// The recommended picon size of the receiver.
inline constexpr int32_t kSparkPiconWidth = 204;
inline constexpr int32_t kSparkPiconHeight = 126;

struct PngColor {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
};

// A picture as read from a PNG file. Rows run from the top with interlacing undone. Samples
// of 1, 2 and 4 bits stay packed, the leftmost pixel in the most significant bits; 16-bit
// samples are held by their high byte, so such rows store 8 bits per sample. Alpha of colour
// types 4 and 6 is interleaved with the colour, as in the file.
struct PngPicture {
    int32_t Width = 0;
    int32_t Height = 0;
    int ColorType = kPngRgba;
    int BitDepth = 8;  // as the file declares it
    size_t RowBytes = 0;
    std::vector<uint8_t> Pixels;
    std::vector<PngColor> Palette;
    bool HasTransparency = false;       // the file has a tRNS chunk
    std::vector<uint8_t> Transparency;  // palette pictures: one alpha byte per entry

    // Bits per sample as stored in Pixels.
    int StoredDepth() const { return BitDepth == 16 ? 8 : BitDepth; }
    bool IsRgba8() const { return ColorType == kPngRgba && BitDepth == 8; }
    uint8_t* Row(int32_t y) { return Pixels.data() + static_cast<size_t>(y) * RowBytes; }
    const uint8_t* Row(int32_t y) const {
        return Pixels.data() + static_cast<size_t>(y) * RowBytes;
    }
};

// A blank 8-bit RGBA picture, every byte zero.
PngPicture MakeRgbaPicture(int32_t width, int32_t height);

// Decodes a PNG file. Damaged data (CRC errors, truncation, broken image data) and sizes
// above kMaxPicturePixels are errors.
PngPicture LoadPngFile(const std::string& path);
PngPicture DecodePng(const uint8_t* data, size_t size);

// The forms below write into the caller's objects and keep their memory, so that an export
// of thousands of picons does not take and give back pixel memory for each of them.
void DecodePng(const uint8_t* data, size_t size, PngPicture& picture);

// Replaces the picture by its 8-bit RGBA form. 16-bit samples count by their high byte; the
// tRNS chunk of a grey or RGB picture is not used. A palette index beyond the PLTE entries
// throws "There is no such palette entry." and leaves the picture as it was.
void ConvertToRgba(PngPicture& picture);

// Scales an RGBA picture to newWidth x newHeight. Stretch mode 1 averages the source area
// covered by each target pixel, colour weighted by alpha so that transparent pixels lend no
// colour to the edges of a logo; mode 0 takes the nearest source pixel. At the picture's own
// size the result equals the source.
PngPicture ResizePng(const PngPicture& source, int32_t newWidth, int32_t newHeight,
                     uint8_t stretchMode);
void ResizePng(const PngPicture& source, int32_t newWidth, int32_t newHeight, uint8_t stretchMode,
               PngPicture& target);

// The RGB bytes of an RGBA picture drawn on white: (c * a + 255 * (255 - a) + 255) div 256.
std::vector<uint8_t> FlattenOnWhite(const PngPicture& picture);
void FlattenOnWhite(const PngPicture& picture, std::vector<uint8_t>& rgb);

// The same flattening in the picture's own memory; its alpha bytes become 255.
void FlattenOnWhiteInPlace(PngPicture& picture);

// Baseline JPEG at quality 90, YCbCr 2x2/1x1/1x1, standard Huffman tables, no restart markers,
// floating-point DCT, JFIF 1.01 with density unit 0 and density 1 x 1.
std::vector<uint8_t> EncodeJpeg(const uint8_t* rgb, int32_t width, int32_t height);
void EncodeJpeg(const uint8_t* rgb, int32_t width, int32_t height, std::vector<uint8_t>& jpeg);

// The same JPEG from a flattened RGBA picture, its alpha bytes passed over.
void EncodeFlattenedJpeg(const PngPicture& flattened, std::vector<uint8_t>& jpeg);

// Writes the bytes under a temporary name in the target's folder and renames it into place,
// so the target is either its old self or complete. Fails with "Cannot create file ...".
void WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes);

// Flattens the RGBA picture on white and writes it as a JPEG file.
void SavePngAsJpeg(const PngPicture& picture, const std::string& path);

// A decoded JPEG as RGB bytes. A file that made the decoder warn is an error.
struct RgbImage {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;
};
RgbImage DecodeJpeg(const uint8_t* data, size_t size);

// The bytes of a JPEG file resized to 204 x 126 with the ResizePng filter and encoded with
// the SavePngAsJpeg parameters.
std::vector<uint8_t> ResizeJpeg(const uint8_t* data, size_t size);

// Decodes the JPEG source, resizes it to 204 x 126 with the ResizePng filter and writes it
// with the SavePngAsJpeg parameters. Source and target may be the same file.
void ResizeJpegFile(const std::string& sourcePath, const std::string& targetPath);

// Whole file contents; throws PiconError naming the cause.
std::vector<uint8_t> ReadWholeFile(const std::string& path);
void ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace picon
