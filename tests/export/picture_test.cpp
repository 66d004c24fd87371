#include "export/picture.h"

#include <gtest/gtest.h>

#include <string>

#include "tables/parse_tables.h"

namespace picon {
namespace {

TEST(PictureFormatOf, ChoosesTheDecoderByTheLastExtensionInAnyCase) {
    const struct {
        const char* path;
        PictureFormat format;
        const char* extension;
    } cases[] = {
        {"/p/1_0_1_1_3EF_1_C00000_0_0_0.png", PictureFormat::Png, ".png"},
        {"/p/logo.PNG", PictureFormat::Png, ".png"},
        {"/p/logo.Png", PictureFormat::Png, ".png"},
        {"/p/logo.jpg", PictureFormat::Jpeg, ".jpg"},
        {"/p/logo.JPEG", PictureFormat::Jpeg, ".jpeg"},
        {"/p/logo.png.jpg", PictureFormat::Jpeg, ".jpg"},
        {"/p/logo.jpg.png", PictureFormat::Png, ".png"},
        {"/p/logo.gif", PictureFormat::Other, ".gif"},
        {"/p/logo.pngx", PictureFormat::Other, ".pngx"},
        {"/p/logo", PictureFormat::Other, ""},
        {"/p.png/logo", PictureFormat::Other, ""},  // the folder's dot is not the file's
        {"/p/logo.", PictureFormat::Other, "."},
        {"", PictureFormat::Other, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PictureFormatOf(c.path), c.format);
        EXPECT_EQ(LowerExtension(c.path), c.extension);
    }
}

TEST(CheckPictureSize, RefusesEmptyAndOversizedPictures) {
    EXPECT_NO_THROW(CheckPictureSize(1, 1));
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
            ADD_FAILURE() << "no error for " << c.width << " x " << c.height;
        } catch (const PiconError& error) {
            EXPECT_STREQ(error.what(), c.text);
        }
    }
}

}  // namespace
}  // namespace picon
