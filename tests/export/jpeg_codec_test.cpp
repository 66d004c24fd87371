#include "export/jpeg_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tables/parse_tables.h"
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

}  // namespace
}  // namespace picon
