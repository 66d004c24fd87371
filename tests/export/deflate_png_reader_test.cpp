// The libdeflate reader against the libpng reader: the same fields and bytes for every
// colour type, bit depth, filter type and interlacing, and the same outcome, message and all,
// for damaged files and for layouts the quick reader leaves to libpng.
#include "export/deflate_png_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "base/picon_error.h"
#include "export/png_reader.h"
#include "tests/support/test_pictures.h"

namespace picon {
namespace {

using Bytes = std::vector<uint8_t>;

// Most significant byte first, as PNG stores its numbers: 70 becomes 00 00 00 46 in hex. The cast
// keeps the low eight bits of each shifted value.
void AppendBe32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// One chunk through the shared test-picture writer, CRC and all.
void AppendChunk(Bytes& out, const char* type, const Bytes& data) {
    // The string is built from a range and not from a C string, so zero bytes in the data are
    // kept.
    const std::string chunk = test::PngChunk(type, std::string(data.begin(), data.end()));
    out.insert(out.end(), chunk.begin(), chunk.end());
}

Bytes Compress(const Bytes& data, int level) {
    // compressBound gives the largest size the result can need. compress2 reads size as the room
    // available and writes back the bytes used, so the buffer is cut down to it afterwards;
    // otherwise zeros would trail the stream.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level);
    out.resize(size);
    return out;
}

// A PNG file written here, so that each filter type and chunk layout is chosen, not left to
// an encoder.
struct Layout {
    // The defaults describe a one-pixel RGBA picture without PLTE or tRNS. Tests set what they
    // need, and the caller must keep to a colour type and depth that PNG allows together, since
    // nothing here checks it.
    int colorType = kPngRgba;
    int bitDepth = 8;
    uint32_t width = 1;
    uint32_t height = 1;
    bool interlaced = false;
    int firstFilter = 0;       // row r takes filter (firstFilter + r) % 5,
    std::vector<int> filters;  // or filters[r % size] when there are any
    size_t chunkBytes = 8192;  // image data per IDAT chunk
    int paletteEntries = 0;
    int transparentEntries = 0;  // palette alpha entries
    bool keyColour = false;      // tRNS of a grey or RGB picture
    // The same seed gives the same pixels, so a failing case can be repeated.
    uint32_t seed = 1;
    int level = 6;
};

// Samples per pixel. Grey and palette pictures fall through to 1, a palette index being a single
// sample.
int Channels(int colorType) {
    return colorType == kPngRgb         ? 3
           : colorType == kPngGreyAlpha ? 2
           : colorType == kPngRgba      ? 4
                                        : 1;
}

// Filters one row of raw bytes with the filter type given.
Bytes FilterRow(int filter, const Bytes& row, const Bytes& prev, size_t bpp) {
    // One byte longer than the row, because PNG puts the filter type in front. prev must be as
    // long as row and hold the raw bytes of the row above, or zeros where there is none.
    Bytes out(row.size() + 1);
    out[0] = static_cast<uint8_t>(filter);
    for (size_t i = 0; i < row.size(); ++i) {
        // a is the byte one whole pixel to the left, b the one above and c the one above a. Left
        // of the first pixel a and c count as zero.
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = prev[i];
        const int c = i >= bpp ? prev[i - bpp] : 0;
        int predicted = 0;
        switch (filter) {
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                // The sum is made in int: 255 and 255 average to 255, where an eight-bit sum would
                // have wrapped.
                predicted = (a + b) / 2;
                break;
            case 4: {
                // Paeth takes the neighbour nearest to a + b - c. With a = 10, b = 20 and c = 12
                // that is 18, the distances are 8, 2 and 6, and b is chosen. On a tie a goes
                // before b and b before c; another order would give bytes that a decoder restores
                // wrongly.
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default:
                break;
        }
        // Differences wrap modulo 256, so 3 - 5 is stored as 254 and adding 5 again gives 3.
        out[i + 1] = static_cast<uint8_t>(row[i] - predicted);
    }
    return out;
}

// The pixel at x of a packed or whole-byte row, as bits.
uint64_t GetPixel(const Bytes& row, size_t x, int bits) {
    // Packed pixels start at the high end of a byte. With 2 bits, pixel 5 begins at bit 10: byte
    // 1, two bits in, so the shift is 8 - 2 - 2 = 4 and the mask is 3.
    if (bits < 8) return (row[x * bits / 8] >> (8 - bits - x * bits % 8)) & ((1u << bits) - 1);
    uint64_t value = 0;
    // The widest pixel, RGBA at 16 bits, has 64 bits and just fills the value.
    for (int i = 0; i < bits / 8; ++i) value = value << 8 | row[x * bits / 8 + i];
    return value;
}

void SetPixel(Bytes& row, size_t x, int bits, uint64_t value) {
    if (bits < 8) {
        // The bits are OR-ed in, so the row must start out zeroed and each pixel be set once.
        row[x * bits / 8] |= static_cast<uint8_t>(value << (8 - bits - x * bits % 8));
        return;
    }
    // Written from the last byte back, the low byte of the value first, which undoes the order in
    // which GetPixel gathered it.
    for (int i = bits / 8 - 1; i >= 0; --i, value >>= 8) {
        row[x * bits / 8 + i] = static_cast<uint8_t>(value);
    }
}

// The 13 bytes of an IHDR: width, height, then one byte each for depth, colour type, compression,
// filter method and interlacing. EndsAsLibpngForUnusualLayouts relies on depth being byte 8 and
// colour type byte 9.
Bytes Header(const Layout& layout) {
    Bytes header;
    AppendBe32(header, layout.width);
    AppendBe32(header, layout.height);
    header.push_back(static_cast<uint8_t>(layout.bitDepth));
    header.push_back(static_cast<uint8_t>(layout.colorType));
    // The compression and filter methods; zero is the one value PNG defines for either.
    header.push_back(0);
    header.push_back(0);
    header.push_back(layout.interlaced ? 1 : 0);
    return header;
}

// The filtered image data of the layout, its raw bytes drawn from its seed.
Bytes ImageData(const Layout& layout) {
    const int bits = Channels(layout.colorType) * layout.bitDepth;
    // Filters work on bytes, so pixels smaller than a byte use a distance of 1, not 0.
    const size_t bpp = std::max(1, bits / 8);
    // Rounds up to whole bytes: nine 1-bit pixels need (9 + 7) / 8 = 2.
    auto rowBytes = [bits](uint32_t width) { return (static_cast<size_t>(width) * bits + 7) / 8; };
    std::mt19937 random(layout.seed);
    std::vector<Bytes> image(layout.height, Bytes(rowBytes(layout.width)));
    for (Bytes& row : image) {
        for (uint8_t& byte : row) byte = static_cast<uint8_t>(random());
        // Smooth runs, so that the predictors have something to predict.
        for (size_t i = bpp; i < row.size(); ++i) {
            // About two bytes in three follow the pixel to their left with a step of 0 to 4,
            // wrapping past 255; the rest stay random.
            if (random() % 3 != 0) row[i] = static_cast<uint8_t>(row[i - bpp] + random() % 5);
        }
    }
    struct Pass {
        uint32_t x0, y0, dx, dy;
    };
    // The seven passes of Adam7 as first column, first row and steps. A picture that is not
    // interlaced is treated as a single pass over all pixels.
    const std::vector<Pass> passes =
        layout.interlaced
            ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
            : std::vector<Pass>{{0, 0, 1, 1}};
    Bytes filtered;
    int rowNumber = 0;
    for (const Pass& pass : passes) {
        // Rounds up the number of columns the pass touches: width 5 with x0 = 4 and dx = 8 gives
        // (5 - 4 + 7) / 8 = 1. The comparison comes first because the unsigned subtraction would
        // wrap for a picture narrower than x0.
        const uint32_t width =
            layout.width > pass.x0 ? (layout.width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        const uint32_t height =
            layout.height > pass.y0 ? (layout.height - pass.y0 + pass.dy - 1) / pass.dy : 0;
        // A pass without pixels leaves nothing in the stream, not even filter bytes, so a small
        // picture such as 1x1 holds one pass alone.
        if (width == 0 || height == 0) continue;
        // Each pass is filtered as a picture of its own, so its first row sees zeros above it and
        // not the last row of the pass before.
        Bytes prev(rowBytes(width), 0);
        for (uint32_t j = 0; j < height; ++j) {
            Bytes row(rowBytes(width), 0);
            const Bytes& full = image[pass.y0 + j * pass.dy];
            for (uint32_t i = 0; i < width; ++i) {
                SetPixel(row, i, bits, GetPixel(full, pass.x0 + i * pass.dx, bits));
            }
            if (!layout.interlaced) row = full;  // with its padding bits as drawn
            // rowNumber runs on across the passes, so even passes of one row meet different
            // filters. With firstFilter 3 the rows take 3, 4, 0, 1, 2 and so on.
            const int filter = layout.filters.empty()
                                   ? (layout.firstFilter + rowNumber) % 5
                                   : layout.filters[rowNumber % layout.filters.size()];
            ++rowNumber;
            const Bytes line = FilterRow(filter, row, prev, bpp);
            filtered.insert(filtered.end(), line.begin(), line.end());
            // The raw row is kept, not the filtered line, since predictions are made from restored
            // bytes.
            prev = row;
        }
    }
    return Compress(filtered, layout.level);
}

// Chunk order matters: PLTE comes before tRNS and both before the first IDAT, as PNG demands. The
// text chunk before them and the time chunk after the image are extras that a reader has to step
// over.
Bytes WritePng(const Layout& layout) {
    const std::string signature = test::PngSignature();
    Bytes png(signature.begin(), signature.end());
    AppendChunk(png, "IHDR", Header(layout));
    AppendChunk(png, "tEXt", {'T', 'i', 't', 'l', 'e', 0, 'L', 'o', 'g', 'o'});
    if (layout.paletteEntries > 0) {
        Bytes palette;
        // Values wrap past 255 for long palettes: entry 12 has red 36 * 7 = 252 and green 37 * 7 =
        // 259, stored as 3.
        for (int i = 0; i < layout.paletteEntries * 3; ++i)
            palette.push_back(static_cast<uint8_t>(i * 7));
        AppendChunk(png, "PLTE", palette);
    }
    if (layout.transparentEntries > 0) {
        Bytes alpha;
        // Gives 0, 40, 80 and so on, one byte per palette entry from the first. Nine entries end
        // in 320, stored as 64, and entries past the list have no alpha byte.
        for (int i = 0; i < layout.transparentEntries; ++i)
            alpha.push_back(static_cast<uint8_t>(i * 40));
        AppendChunk(png, "tRNS", alpha);
    }
    if (layout.keyColour) {
        // tRNS holds two bytes per sample whatever the depth. The value 1 fits even 1-bit grey,
        // and at 16 bits 0x34 is used. Blue gets half of it, 0x1A or 0, so the samples differ and
        // a mix-up of channels would show.
        const uint8_t low = layout.bitDepth == 16 ? 0x34 : 1;
        const Bytes grey = {0, low};
        const Bytes rgb = {0, low, 0, 0, 0, static_cast<uint8_t>(low / 2)};
        AppendChunk(png, "tRNS", layout.colorType == kPngGrey ? grey : rgb);
    }
    const Bytes data = ImageData(layout);
    // Cuts the zlib stream wherever chunkBytes falls, even inside a compressed block, so readers
    // must join the pieces. chunkBytes must not be 0, or the loop would not advance.
    for (size_t at = 0; at < data.size(); at += layout.chunkBytes) {
        const size_t end = std::min(data.size(), at + layout.chunkBytes);
        AppendChunk(png, "IDAT",
                    Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                          data.begin() + static_cast<std::ptrdiff_t>(end)));
    }
    AppendChunk(png, "tIME", {7, 234, 12, 25, 10, 0, 0});
    AppendChunk(png, "IEND", {});
    return png;
}

std::string Describe(const PngPicture& p) {
    return std::to_string(p.width) + "x" + std::to_string(p.height) + " type " +
           std::to_string(p.colorType) + " depth " + std::to_string(p.bitDepth);
}

void ExpectSamePicture(const PngPicture& a, const PngPicture& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.colorType, b.colorType);
    EXPECT_EQ(a.bitDepth, b.bitDepth);
    EXPECT_EQ(a.rowBytes, b.rowBytes);
    // Compared as a whole with a short description, so that a mismatch does not print the entire
    // buffer; lowBytes below is treated the same way.
    EXPECT_TRUE(a.pixels == b.pixels) << Describe(a);
    // A fatal check, because the loop below indexes both palettes by the size of the first. It
    // leaves this function only, and the calling test goes on.
    ASSERT_EQ(a.palette.size(), b.palette.size());
    for (size_t i = 0; i < a.palette.size(); ++i) {
        EXPECT_EQ(a.palette[i].red, b.palette[i].red);
        EXPECT_EQ(a.palette[i].green, b.palette[i].green);
        EXPECT_EQ(a.palette[i].blue, b.palette[i].blue);
    }
    EXPECT_EQ(a.hasTransparency, b.hasTransparency);
    EXPECT_EQ(a.transparency, b.transparency);
    EXPECT_EQ(a.keyColor.grey, b.keyColor.grey);
    EXPECT_EQ(a.keyColor.red, b.keyColor.red);
    EXPECT_EQ(a.keyColor.green, b.keyColor.green);
    EXPECT_EQ(a.keyColor.blue, b.keyColor.blue);
    EXPECT_TRUE(a.lowBytes == b.lowBytes) << Describe(a);
}

// What the libpng reader makes of a file: the picture, or the message it refuses it with.
struct Outcome {
    bool decoded = false;
    std::string message;
    PngPicture picture;
};

template <class Decoder>
Outcome Decoded(const Bytes& png, Decoder decoder) {
    Outcome outcome;
    // PiconError is the one refusal expected; another exception passes through and fails the test.
    // decoded is set after the decoder returns, so a picture half filled before a throw is never
    // counted as a result.
    try {
        decoder(png.data(), png.size(), outcome.picture);
        outcome.decoded = true;
    } catch (const PiconError& error) {
        outcome.message = error.what();
    }
    return outcome;
}

Outcome WithLibpng(const Bytes& png) {
    return Decoded(png, [](const uint8_t* data, size_t size, PngPicture& picture) {
        DecodePngWithLibpng(data, size, picture);
    });
}

// The quick reader takes the file and gives libpng's picture.
void ExpectTakenAlike(const Bytes& png) {
    const Outcome expected = WithLibpng(png);
    // The files passed here are meant to be sound, so a refusal by libpng points at the writer in
    // this test, and its message is shown.
    ASSERT_TRUE(expected.decoded) << expected.message;
    PngPicture picture;
    ASSERT_TRUE(ReadPngWithLibdeflate(png.data(), png.size(), picture));
    ExpectSamePicture(picture, expected.picture);
}

// Whatever the quick reader takes, libpng takes with the same picture; and DecodePng, which
// tries the quick reader first, ends as libpng alone does, with the same message.
void ExpectNoDisagreement(const Bytes& png) {
    const Outcome expected = WithLibpng(png);
    const Outcome combined =
        Decoded(png, [](const uint8_t* data, size_t size, PngPicture& picture) {
            DecodePng(data, size, picture);
        });
    EXPECT_EQ(combined.decoded, expected.decoded);
    EXPECT_EQ(combined.message, expected.message);
    // When both refuse, the pictures may be partly filled and are not compared; the equal messages
    // above settle the case.
    if (combined.decoded && expected.decoded) ExpectSamePicture(combined.picture, expected.picture);

    PngPicture picture;
    // Declining is a legal answer of the quick reader, since DecodePng can then turn to libpng.
    // Tests that need it to accept or decline say so themselves.
    if (!ReadPngWithLibdeflate(png.data(), png.size(), picture)) return;
    ASSERT_TRUE(expected.decoded) << "libpng refuses with \"" << expected.message << "\"";
    ExpectSamePicture(picture, expected.picture);
}

struct Kind {
    int colorType;
    std::vector<int> depths;
};
// The pairs of colour type and bit depth that PNG allows. The damaged-file test takes the last
// depth of each, so the largest has to stay at the end.
const Kind kKinds[] = {{kPngGrey, {1, 2, 4, 8, 16}},
                       {kPngRgb, {8, 16}},
                       {kPngPalette, {1, 2, 4, 8}},
                       {kPngGreyAlpha, {8, 16}},
                       {kPngRgba, {8, 16}}};

TEST(DeflatePngReader, GivesLibpngsPictureForEveryKindOfPicture) {
    // 70 x 24: three runs of eight rows wide enough for the eight-row kernel's blocks of four
    // steps and the steps left over.
    const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1},   {3, 2},  {9, 9},  {13, 7},
                                                   {33, 17}, {5, 40}, {70, 24}};
    // Counts the cases and also steers them: it picks the pixels, the first filter, the filter
    // list and the chunk size, so these vary without more nested loops.
    uint32_t seed = 1;
    for (const Kind& kind : kKinds) {
        for (const int depth : kind.depths) {
            for (const bool interlaced : {false, true}) {
                for (const auto& [width, height] : sizes) {
                    for (const bool transparent : {false, true}) {
                        Layout layout;
                        layout.colorType = kind.colorType;
                        layout.bitDepth = depth;
                        layout.width = width;
                        layout.height = height;
                        layout.interlaced = interlaced;
                        layout.firstFilter = static_cast<int>(seed % 5);
                        // Runs of Paeth rows of every length, which are unfiltered together.
                        if (seed % 3 == 1) layout.filters = {4};
                        // Holds runs of three, two and five Paeth rows, parted by the other
                        // filters; it repeats after 13 rows. The line above makes all rows Paeth,
                        // and seeds divisible by 3 keep the cycle of five filters.
                        if (seed % 3 == 2) layout.filters = {4, 4, 4, 2, 4, 4, 1, 4, 4, 4, 4, 4, 3};
                        layout.seed = seed++;
                        // Tests the seed already raised by the line above. For seed 2 the mixed
                        // filter list is chosen, then the seed becomes 3 and the data is cut into
                        // 7-byte chunks.
                        layout.chunkBytes = seed % 3 == 0 ? 7 : 8192;
                        if (kind.colorType == kPngPalette) {
                            // No more entries than the depth can index: 2 at one bit, 4 at two, 6
                            // from four bits up. The pixels are random, so at four and eight bits
                            // some may point past the palette, and both readers must hand those on
                            // alike.
                            layout.paletteEntries = std::min(1 << depth, 6);
                            if (transparent)
                                layout.transparentEntries = std::min(layout.paletteEntries, 3);
                        } else if (transparent) {
                            // Types with an alpha channel may not carry tRNS, so the transparent
                            // case is skipped for them. The seed has already moved on by then.
                            if (kind.colorType != kPngGrey && kind.colorType != kPngRgb) continue;
                            layout.keyColour = true;
                        }
                        SCOPED_TRACE(std::to_string(kind.colorType) + "/" + std::to_string(depth) +
                                     (interlaced ? " Adam7 " : " ") + std::to_string(width) + "x" +
                                     std::to_string(height) + (transparent ? " tRNS" : ""));
                        ExpectTakenAlike(WritePng(layout));
                    }
                }
            }
        }
    }
}

TEST(DeflatePngReader, GivesLibpngsPictureWhateverTheCompression) {
    // Level 0 stores the data without compressing it, so the 23 rows of 1 + 61 * 4 bytes, 5635 in
    // all, spread over six chunks of up to 1000 bytes. Levels 1 and 9 produce compressed blocks.
    for (const int level : {0, 1, 9}) {
        Layout layout;
        layout.width = 61;
        layout.height = 23;
        layout.level = level;
        layout.chunkBytes = 1000;
        ExpectTakenAlike(WritePng(layout));
        // The same picture again with Paeth on all rows, after the run with the five filters in
        // turn.
        layout.filters = {4};
        ExpectTakenAlike(WritePng(layout));
    }
}

// The file with the CRC of every chunk made right again.
Bytes WithCrcsMended(Bytes png) {
    // Starts behind the eight signature bytes, which png must hold, as the subtraction is
    // unsigned. Twelve bytes are the least a chunk can take: length, type and CRC.
    for (size_t at = 8; png.size() - at >= 12;) {
        const uint32_t length = (uint32_t{png[at]} << 24) | (uint32_t{png[at + 1]} << 16) |
                                (uint32_t{png[at + 2]} << 8) | png[at + 3];
        // A damaged length may reach past the end. The walk stops there and leaves the rest as it
        // is, and the subtraction cannot wrap because the loop has checked for 12 bytes.
        if (length > png.size() - at - 12) break;
        // The CRC covers type and data but not the length field, hence the start at + 4 and the
        // four extra bytes.
        const auto crc =
            static_cast<uint32_t>(crc32(0, png.data() + at + 4, static_cast<uInt>(length + 4)));
        for (int i = 0; i < 4; ++i)
            png[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += size_t{length} + 12;
    }
    return png;
}

// Files cut short and files with one byte changed, with and without their CRCs mended.
TEST(DeflatePngReader, TakesNoDamagedFileLibpngRefuses) {
    std::vector<Bytes> goods;
    for (const Kind& kind : kKinds) {
        Layout layout;
        layout.colorType = kind.colorType;
        // The largest depth of each kind: 8 for palettes and 16 for the others. Only the grey
        // picture is interlaced, which is enough to damage Adam7 data too.
        layout.bitDepth = kind.depths.back();
        layout.width = 7;
        layout.height = 5;
        layout.interlaced = kind.colorType == kPngGrey;
        layout.chunkBytes = 40;
        if (kind.colorType == kPngPalette)
            layout.paletteEntries = 200, layout.transparentEntries = 9;
        goods.push_back(WritePng(layout));
    }
    for (const Bytes& good : goods) {
        // From an empty file up to one that lacks its last byte; the complete file is left out.
        for (size_t cut = 0; cut < good.size(); ++cut) {
            const Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
            ExpectNoDisagreement(truncated);
        }
        for (size_t at = 8; at < good.size(); ++at) {
            // Flips the lowest bit, the highest bit or all eight, so that lengths, types and
            // values change by little and by much.
            for (const uint8_t flip : {0x01, 0x80, 0xFF}) {
                Bytes damaged = good;
                damaged[at] ^= flip;
                PngPicture picture;
                SCOPED_TRACE("byte " + std::to_string(at));
                // Unmended, the change leaves some chunk with a wrong length or a CRC that no
                // longer matches, so the quick reader must decline. Once the CRCs are mended
                // below, it may accept the file, but then has to agree with libpng.
                EXPECT_FALSE(ReadPngWithLibdeflate(damaged.data(), damaged.size(), picture));
                ExpectNoDisagreement(WithCrcsMended(damaged));
            }
        }
    }
}

struct Chunk {
    const char* type;
    Bytes data;
};

// Writes the chunks in the order given and checks nothing, so a case can repeat, misplace or leave
// out a chunk. The CRCs are still right, which makes the layout the one thing to object to.
Bytes FileOf(const std::vector<Chunk>& chunks) {
    const std::string signature = test::PngSignature();
    Bytes png(signature.begin(), signature.end());
    for (const Chunk& chunk : chunks) AppendChunk(png, chunk.type, chunk.data);
    return png;
}

// Layouts that are sound, odd or damaged beyond the CRCs: DecodePng ends as libpng alone
// does; the quick reader takes those it is named to take.
TEST(DeflatePngReader, EndsAsLibpngForUnusualLayouts) {
    Layout rgb;
    rgb.colorType = kPngRgb;
    rgb.width = 4;
    rgb.height = 3;
    const Bytes header = Header(rgb);
    const Bytes data = ImageData(rgb);
    // Each half is an incomplete zlib stream, so the cases that use them work only if the reader
    // joins the image data chunks.
    const Bytes firstHalf(data.begin(),
                          data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2));
    const Bytes secondHalf(data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2), data.end());
    Bytes grey = header;
    // Width and height stay 4 x 3, which greyLayout below must match: its rows are 1 + 2 bytes,
    // while the RGB rows in data are 1 + 12.
    grey[8] = 4, grey[9] = kPngGrey;  // 4-bit grey: samples up to 15
    Bytes withTrailer = data;
    // The extra byte lies inside the IDAT chunk but behind the end of the zlib stream, unlike the
    // byte after IEND in another case.
    withTrailer.push_back(0);
    const Bytes brokenProfile = {'s', 'R', 'G', 'B', 0, 0, 1, 2, 3, 4};
    Layout greyLayout;
    greyLayout.colorType = kPngGrey;
    greyLayout.bitDepth = 4;
    greyLayout.width = 4;
    greyLayout.height = 3;
    const Bytes greyData = ImageData(greyLayout);

    struct Case {
        const char* name;
        Bytes png;
        bool taken;  // by the quick reader
    };
    // The two grey tRNS cases sit on either side of the limit: 4 bits reach up to 15, so 15 is
    // taken and 16 is left to libpng. A false in the last field does not mean that the file is
    // bad, just that the quick reader must decline it.
    const Case cases[] = {
        {"plain", FileOf({{"IHDR", header}, {"IDAT", data}, {"IEND", {}}}), true},
        {"empty image data chunks between",
         FileOf({{"IHDR", header},
                 {"IDAT", firstHalf},
                 {"IDAT", {}},
                 {"IDAT", secondHalf},
                 {"IEND", {}}}),
         true},
        {"a broken colour profile",
         FileOf({{"IHDR", header}, {"iCCP", brokenProfile}, {"IDAT", data}, {"IEND", {}}}), true},
        {"a private chunk after the image",
         FileOf({{"IHDR", header}, {"IDAT", data}, {"prIv", {1}}, {"IEND", {}}}), true},
        {"bytes after IEND",
         [&] {
             Bytes png = FileOf({{"IHDR", header}, {"IDAT", data}, {"IEND", {}}});
             png.push_back(7);
             return png;
         }(),
         true},
        {"a suggested palette beside true colour",
         FileOf({{"IHDR", header}, {"PLTE", {1, 2, 3}}, {"IDAT", data}, {"IEND", {}}}), false},
        {"a chunk between image data chunks",
         FileOf({{"IHDR", header},
                 {"IDAT", firstHalf},
                 {"tEXt", {'a', 0}},
                 {"IDAT", secondHalf},
                 {"IEND", {}}}),
         false},
        {"tRNS after the image",
         FileOf({{"IHDR", header}, {"IDAT", data}, {"tRNS", {0, 1, 0, 2, 0, 3}}, {"IEND", {}}}),
         false},
        {"a grey tRNS beyond the bit depth",
         FileOf({{"IHDR", grey}, {"tRNS", {0, 16}}, {"IDAT", greyData}, {"IEND", {}}}), false},
        {"a grey tRNS within the bit depth",
         FileOf({{"IHDR", grey}, {"tRNS", {0, 15}}, {"IDAT", greyData}, {"IEND", {}}}), true},
        {"IEND with data", FileOf({{"IHDR", header}, {"IDAT", data}, {"IEND", {1}}}), false},
        {"no IEND", FileOf({{"IHDR", header}, {"IDAT", data}}), false},
        {"a byte after the zlib stream",
         FileOf({{"IHDR", header}, {"IDAT", withTrailer}, {"IEND", {}}}), false},
        {"image data in a second stream",
         FileOf({{"IHDR", header}, {"IDAT", data}, {"IDAT", data}, {"IEND", {}}}), false},
        {"an unknown critical chunk",
         FileOf({{"IHDR", header}, {"CRIT", {}}, {"IDAT", data}, {"IEND", {}}}), false},
        {"a chunk before IHDR",
         FileOf({{"tEXt", {'a', 0}}, {"IHDR", header}, {"IDAT", data}, {"IEND", {}}}), false},
        {"two headers", FileOf({{"IHDR", header}, {"IHDR", header}, {"IDAT", data}, {"IEND", {}}}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNoDisagreement(c.png);
        PngPicture picture;
        // An exact match is asked for in both directions. The check above would also pass for a
        // reader that declined everything, and this line catches a sound layout that is no longer
        // taken.
        EXPECT_EQ(ReadPngWithLibdeflate(c.png.data(), c.png.size(), picture), c.taken);
    }
}

}  // namespace
}  // namespace picon
