// Writes the seed corpora of the fuzz harnesses into CORPUS_DIR/<harness>/: small exports in
// the receiver's shape, picon names of both schemes, and tiny PNG and JPEG pictures in every
// colour type, bit depth and coding the decoders meet. Run again after changing a seed:
//   make-fuzz-seeds fuzz/corpus
#include <png.h>  // for the colour type names

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_pictures.h"

namespace fs = std::filesystem;

namespace {

// Set once by main before the seed functions run. Write joins every target path to it, so a seed
// function called earlier would write below the current directory.
fs::path gRoot;

// Creates missing folders and accepts those already there. A second run replaces seeds of the same
// name, but a renamed or dropped seed leaves its old file behind.
void Write(const std::string& harness, const std::string& name, const std::string& bytes) {
    const fs::path dir = gRoot / harness;
    fs::create_directories(dir);
    // Binary mode keeps CR LF pairs and picture bytes as given on platforms that translate line
    // ends. The stream is a temporary, so the file is closed when the statement ends.
    std::ofstream(dir / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The two blocks vary attribute order and number form: plain, "$1F", "0x10", a leading blank, a
// plus and a minus. Keys 300 and -1 lie outside 0 to 255, which tests the bound of 256 collected
// satellite keys in fuzz_tv_prog.
const char* const kTvProg =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<programs count=\"3\">\r\n"
    "  <prog sat_key=\"1\" tp_key=\"7\" service_id=\"6940\" provider=\"ARD\" name=\"Das "
    "Erste HD\"/>\r\n"
    "  <prog name=\"\xd0\x9f\xd0\xb5\xd1\x80\xd0\xb2\xd1\x8b\xd0\xb9\" provider=\"\xd0\xa2\xd1"
    "\x80\xd0\xb8\xd0\xba\xd0\xbe\xd0\xbb\xd0\xbe\xd1\x80\" sat_key=\"300\" tp_key=\"$1F\" "
    "service_id=\"0x10\"/>\r\n"
    "</programs>\r\n"
    "<programs count=\"1\"><prog sat_key=\"-1\" tp_key=\" 12\" service_id=\"+5\" provider=\"\" "
    "name=\"x\"/></programs>\r\n";

// Key 256 is one past the highest key fuzz_sat_xml ever puts in use, so the block with longitude
// "abc" belongs to an unused satellite. The other blocks cover a filled and an empty polarization.
const char* const kSat =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<satellites>\n"
    "<sat name=\"Astra 19.2E\" longitude=\"192\" sat_key=\"1\">\n"
    "  <transponder tp_key=\"7\" transport_stream_id=\"1007\" original_network_id=\"1\" "
    "frequency=\"12073\" polarization=\"V\"/>\n"
    "  <transponder tp_key=\"8\" transport_stream_id=\"$3EF\" original_network_id=\"x1\" "
    "frequency=\"11494\" polarization=\"H\"/>\n"
    "</sat>\n"
    "<sat name=\"Hot Bird 13\xc2\xb0\" longitude=\"130\" sat_key=\"44\">"
    "<transponder tp_key=\"31\" transport_stream_id=\"2\" original_network_id=\"318\" "
    "frequency=\"10992\" polarization=\"\"/></sat>\n"
    "<sat name=\"unused\" longitude=\"abc\" sat_key=\"256\"></sat>\n"
    "</satellites>\n";

void TextSeeds() {
    Write("fuzz_tag_scanner", "tv_prog.xml", kTvProg);
    Write("fuzz_tag_scanner", "sat.xml", kSat);
    // CR CR LF counts as two line ends, a lone CR and a pair. The text after the NUL is cut off by
    // LoadXmlText and reached only by the walk over the raw bytes.
    static const char kBomNul[] =
        "\xef\xbb\xbf<sat name=\"a\" longitude=\"1\">\r\r\n<transponder x=\"\"/></sat>\0"
        "<sat name=\"after nul\"></sat>";
    // The array type lets sizeof count past the inner NUL, where a plain const char* conversion
    // would stop; the 1 taken off is the literal's own terminator.
    Write("fuzz_tag_scanner", "bom_nul.xml", std::string(kBomNul, sizeof kBomNul - 1));
    // The closing tag stands before its opening tag: a consuming block scan for "sat" finds the
    // close at 0, returns nothing, yet moves the text on by 6 characters. "programs" is never
    // closed, so its scan consumes nothing.
    Write("fuzz_tag_scanner", "unterminated.xml",
          "</sat><sat name=\"a <transponder tp_key=\"1 <programs a=\"\"><prog name='x'/>");
    Write("fuzz_tv_prog", "tv_prog.xml", kTvProg);
    // The first channel is good, so the reader already holds one when it meets "2x".
    Write("fuzz_tv_prog", "bad_key.xml",
          "<programs a=\"\"><prog sat_key=\"1\" tp_key=\"1\" service_id=\"1\"/>"
          "<prog sat_key=\"1\" tp_key=\"2x\" service_id=\"1\"/></programs>");
    // The name holds a lead byte without its continuation, a surrogate and a five-byte form; the
    // provider ends in the middle of a three-byte character.
    Write("fuzz_tv_prog", "bad_utf8.xml",
          "<programs a=\"\"><prog sat_key=\"1\" tp_key=\"1\" service_id=\"1\" "
          "name=\"\xc3\x28\xed\xa0\x80\xf8\x88\x80\x80\x80\" provider=\"\xe2\x82\"/></programs>");
    // The first byte picks the satellites in use: 0x00 every key, 0x81 only key 1.
    Write("fuzz_sat_xml", "all.xml", std::string(1, '\x00') + kSat);
    // The selector is built from a count and a character because a "\x00" literal would convert to
    // an empty string and leave the file without its first byte.
    Write("fuzz_sat_xml", "key1.xml", std::string(1, '\x81') + kSat);
    Write("fuzz_sat_xml", "bad_longitude.xml",
          std::string(1, '\x00') +
              "<sat name=\"a\" longitude=\"1.5\" sat_key=\"0\"><transponder tp_key=\"1\" "
              "transport_stream_id=\"1\" original_network_id=\"1\" frequency=\"1\"/></sat>");

    // The hex fields match the XML seeds: C0 is 192, 2F29 is 12073, 1B1C is 6940. Eight digits
    // reach negative values: FFFFFFCE reads as -50 and FFFFFFFF as -1.
    const char* const names[] = {
        "1_0_1_1B1C_3EF_1_C02F29_0_0_0.png",
        "1_0_19_283D_3FB_1_C00000_0_0_0.png",
        "1_0_1_1b1c_3ef_1_2f29_0_0_0.png",
        "0_0_0_C0_2F29_1_1B1C.jpg",
        "0_0_0_FFFFFFCE_2F29_101_FFFFFFFF.jpg",
        "0_0_0_C0_2F29.jpg",
        "a_b.png",
    };
    int i = 0;
    // The picon name is the content, since the harness parses the input bytes; no line end is
    // added, as it would become part of the name.
    for (const char* name : names) Write("fuzz_picon_names", "name" + std::to_string(i++), name);
}

// ---- PNG ----

struct PngSeed {
    const char* name;
    int colorType;
    int bitDepth;
    int width;
    int height;
    // Must stay false for the colour types with an alpha channel, for which PNG allows no tRNS
    // chunk.
    bool trns;
    bool gama;
    bool interlace;
};

// The seed as the shared test-picture writer takes it: its row bytes are a pattern that
// differs from byte to byte, palette indexes kept within the palette.
std::string MakePng(const PngSeed& s) {
    picon::test::TestPng png;
    png.width = s.width;
    png.height = s.height;
    png.colorType = s.colorType;
    png.bitDepth = s.bitDepth;
    png.interlaced = s.interlace;
    const int channels = s.colorType == PNG_COLOR_TYPE_RGB          ? 3
                         : s.colorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : s.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                    : 1;
    // Rounds up to whole bytes: grey1 has 9 pixels of 1 bit, and (9 + 7) / 8 gives 2.
    const size_t rowBytes = (static_cast<size_t>(s.width) * channels * s.bitDepth + 7) / 8;
    const bool palette = s.colorType == PNG_COLOR_TYPE_PALETTE;
    std::vector<uint8_t> rows;
    for (int y = 0; y < s.height; ++y) {
        for (size_t x = 0; x < rowBytes; ++x) {
            // Byte 2 of row 1 is 74 + 91 = 165, or 0xA5. For a 4-bit palette the mask 0x33 makes
            // it 0x21, indexes 2 and 1. Depths 1 and 2 need no mask, as their indexes cannot pass
            // 1 and 3.
            auto v = static_cast<uint8_t>((x * 37 + static_cast<size_t>(y) * 91) & 0xFF);
            // Palette indexes stay within the four entries, whatever their packing.
            if (palette) v &= s.bitDepth == 8 ? 0x03 : s.bitDepth == 4 ? 0x33 : 0xFF;
            rows.push_back(v);
        }
    }
    png.samples = picon::test::UnpackSamples(rows, s.width, s.height, channels, s.bitDepth);
    if (palette) {
        png.palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 255, 255};
        // Three values make an entry, so 6 leaves black and red: one bit can address only two
        // entries, and PNG forbids a longer palette.
        png.palette.resize(s.bitDepth == 1 ? 6 : 12);
        // Entry 0 is fully transparent and entry 1 about half; PNG treats entries without a value
        // as opaque.
        if (s.trns) png.paletteAlpha = {0, 128};
    } else if (s.trns) {
        png.transparentColor = s.colorType == PNG_COLOR_TYPE_RGB ? std::vector<uint16_t>{1, 0, 0}
                                                                 : std::vector<uint16_t>{1};
    }
    if (s.gama) png.gamma = 0.45455;
    const std::vector<uint8_t> bytes = picon::test::EncodeTestPng(png);
    return {bytes.begin(), bytes.end()};
}

void PngSeeds() {
    // Widths below 8 bits leave the last byte of a row partly filled. The 9 x 9 interlaced picture
    // has pixels in all seven passes, while the 4 x 4 one leaves the second and third empty.
    const PngSeed seeds[] = {
        {"grey1", PNG_COLOR_TYPE_GRAY, 1, 9, 2, false, false, false},
        {"grey2", PNG_COLOR_TYPE_GRAY, 2, 5, 3, false, false, false},
        {"grey4", PNG_COLOR_TYPE_GRAY, 4, 3, 3, false, false, false},
        {"grey8_trns", PNG_COLOR_TYPE_GRAY, 8, 4, 2, true, false, false},
        {"grey16", PNG_COLOR_TYPE_GRAY, 16, 2, 2, false, false, false},
        {"rgb8_gama", PNG_COLOR_TYPE_RGB, 8, 4, 3, true, true, false},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16, 2, 2, false, false, false},
        {"pal1", PNG_COLOR_TYPE_PALETTE, 1, 10, 2, false, false, false},
        {"pal2_trns", PNG_COLOR_TYPE_PALETTE, 2, 6, 2, true, false, false},
        {"pal4", PNG_COLOR_TYPE_PALETTE, 4, 3, 2, true, false, false},
        {"pal8", PNG_COLOR_TYPE_PALETTE, 8, 4, 4, true, false, true},
        {"greyalpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 3, 3, false, false, false},
        {"greyalpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, 2, 2, false, false, false},
        {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, 7, 5, false, true, false},
        {"rgba8_interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, 9, 9, false, false, true},
        {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, 2, 3, false, false, false},
    };
    for (const PngSeed& s : seeds) Write("fuzz_png", std::string(s.name) + ".png", MakePng(s));
}

// ---- JPEG ----

struct JpegSeed {
    const char* name;
    int width;
    int height;
    int components;  // 1 grey, 3 colour
    bool progressive;
    bool arithmetic;
    int restartRows;
    int hSampling;  // luminance sampling factors; 1 x 1 gives 4:4:4
    int vSampling;
};

std::string MakeJpeg(const JpegSeed& s) {
    picon::test::TestJpeg jpeg;
    jpeg.width = s.width;
    jpeg.height = s.height;
    jpeg.components = s.components;
    jpeg.progressive = s.progressive;
    jpeg.arithmetic = s.arithmetic;
    jpeg.restartRows = s.restartRows;
    jpeg.hSampling = s.hSampling;
    jpeg.vSampling = s.vSampling;
    const size_t stride = static_cast<size_t>(s.width) * s.components;
    for (size_t y = 0; y < static_cast<size_t>(s.height); ++y) {
        for (size_t x = 0; x < stride; ++x) {
            // x counts samples, not pixels, so the colours of one pixel differ: pixel 1 of row 1
            // gets 140, 169 and 198.
            jpeg.samples.push_back(static_cast<uint8_t>((x * 29 + y * 53) & 0xFF));
        }
    }
    const std::vector<uint8_t> bytes = picon::test::EncodeTestJpeg(jpeg);
    return {bytes.begin(), bytes.end()};
}

void JpegSeeds() {
    // Several sizes do not fill their coding units: 9 x 7 against 8 x 8 blocks, 16 x 8 against the
    // 16 x 16 units of 2 x 2 sampling. The restart seed is two unit rows high, so a restart can
    // fall between them.
    const JpegSeed seeds[] = {
        {"colour420", 16, 8, 3, false, false, 0, 2, 2},
        {"colour444", 9, 7, 3, false, false, 0, 1, 1},
        {"colour422_restart", 24, 16, 3, false, false, 1, 2, 1},
        {"grey", 8, 8, 1, false, false, 0, 1, 1},
        {"progressive", 16, 16, 3, true, false, 0, 2, 2},
        {"arithmetic", 8, 8, 3, false, true, 0, 2, 2},
    };
    for (const JpegSeed& s : seeds) {
        Write("fuzz_jpeg_resize", std::string(s.name) + ".jpg", MakeJpeg(s));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-fuzz-seeds CORPUS_DIR\n");
        return 2;
    }
    gRoot = argv[1];
    TextSeeds();
    PngSeeds();
    JpegSeeds();
    return 0;
}
