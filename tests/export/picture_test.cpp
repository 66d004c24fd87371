/*
 * Checks which picture dimensions CheckPictureSize lets through, and the exact message it gives
 * for those it refuses.
 */
#include "export/picture.h"

#include <gtest/gtest.h>

#include "base/picon_error.h"

namespace picon {
namespace {

TEST(CheckPictureSize, RefusesEmptyAndOversizedPictures) {
    EXPECT_NO_THROW(CheckPictureSize(1, 1));
    // The limit itself is allowed: 8000 x 8000 is exactly 64,000,000 pixels, while 8001 x 8000
    // below is 8,000 pixels over it.
    EXPECT_NO_THROW(CheckPictureSize(8000, 8000));
    const struct {
        int32_t width;
        int32_t height;
        const char* text;
    } refused[] = {
        {0, 5, "The picture size 0 x 5 is not valid."},
        {5, -1, "The picture size 5 x -1 is not valid."},
        {8001, 8000,
         "The picture is 8001 x 8000 pixels, more than the 64 megapixels a picon may have."},
    };
    for (const auto& c : refused) {
        try {
            CheckPictureSize(c.width, c.height);
            // ADD_FAILURE does not end the test, so the remaining sizes are still tried.
            ADD_FAILURE() << "no error for " << c.width << " x " << c.height;
        } catch (const PiconError& error) {
            EXPECT_STREQ(error.what(), c.text);
        }
    }
}

}  // namespace
}  // namespace picon
