#include "export/jpeg_codec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/picon_error.h"
#include "tests/support/test_pictures.h"

namespace picon {
namespace {

using namespace test;  // the test pictures and the cases built from them

TEST(DecodeJpeg, RefusesTruncatedAndOversizedFiles) {
    const std::vector<uint8_t> good = test::EncodeTestJpeg(64, 48);
    EXPECT_EQ(DecodeJpeg(good.data(), good.size()).width, 64);

    std::vector<uint8_t> huge = good;
    for (size_t i = 2; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {  // SOF0: height and width follow
            huge[i + 5] = 0x23, huge[i + 6] = 0x28;    // 9000
            huge[i + 7] = 0x23, huge[i + 8] = 0x28;
            break;
        }
    }
    const std::vector<uint8_t> truncated(
        good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 2 / 3));
    for (const auto& [input, expected] :
         {std::pair{truncated, std::string()}, std::pair{huge, std::string("64 megapixels")}}) {
        try {
            DecodeJpeg(input.data(), input.size());
            ADD_FAILURE() << "no error";
        } catch (const PiconError& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

// Each thread keeps its libjpeg objects and output memory from picture to picture: a
// picture coded after others, after one that needed more output memory and after a refused
// file comes out as from a thread that codes nothing else.
TEST(JpegCodec, KeptObjectsGiveTheBytesOfNewOnes) {
    std::vector<uint8_t> small(64 * 48 * 3);
    for (size_t i = 0; i < small.size(); ++i) small[i] = static_cast<uint8_t>(i * 7 / 5);
    std::vector<uint8_t> noise(900 * 700 * 3);  // far beyond libjpeg's first output memory
    std::mt19937 random(3);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
    const std::vector<uint8_t> good = test::EncodeTestJpeg(64, 48);
    const std::vector<uint8_t> truncated(good.begin(), good.begin() + 200);

    std::vector<uint8_t> fresh;
    RgbImage freshImage;
    std::thread([&] {
        EncodeJpeg(small.data(), 64, 48, fresh);
        DecodeJpeg(good.data(), good.size(), freshImage);
    }).join();

    std::vector<uint8_t> jpeg;
    RgbImage image;
    EncodeJpeg(small.data(), 64, 48, jpeg);
    EXPECT_EQ(jpeg, fresh);
    EncodeJpeg(noise.data(), 900, 700, jpeg);
    EXPECT_GT(jpeg.size(), 65536u);
    EncodeJpeg(small.data(), 64, 48, jpeg);
    EXPECT_EQ(jpeg, fresh);
    EXPECT_THROW(EncodeJpeg(small.data(), 0, 48, jpeg), PiconError);
    EncodeJpeg(small.data(), 64, 48, jpeg);
    EXPECT_EQ(jpeg, fresh);

    DecodeJpeg(good.data(), good.size(), image);
    EXPECT_EQ(image.pixels, freshImage.pixels);
    EXPECT_THROW(DecodeJpeg(truncated.data(), truncated.size(), image), PiconError);
    EXPECT_THROW(DecodeJpeg(noise.data(), 100, image), PiconError);  // not a JPEG at all
    DecodeJpeg(good.data(), good.size(), image);
    EXPECT_EQ(image.pixels, freshImage.pixels);

    // A picture without its quantization tables is refused, also after one that had them.
    std::vector<uint8_t> noTables = good;
    for (size_t at = 2; at + 4 < noTables.size() && noTables[at] == 0xFF;) {
        const size_t length = (size_t{noTables[at + 2]} << 8) | noTables[at + 3];
        if (noTables[at + 1] == 0xDB) {
            noTables.erase(noTables.begin() + static_cast<std::ptrdiff_t>(at),
                           noTables.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
        } else {
            if (noTables[at + 1] == 0xDA) break;
            at += 2 + length;
        }
    }
    ASSERT_LT(noTables.size(), good.size());
    EXPECT_THROW(DecodeJpeg(noTables.data(), noTables.size(), image), PiconError);
    DecodeJpeg(good.data(), good.size(), image);
    EXPECT_THROW(DecodeJpeg(noTables.data(), noTables.size(), image), PiconError);
}

}  // namespace
}  // namespace picon
