/*
 * Runs one table of paths through both PictureFormatOf and LowerExtension, so the chosen format
 * and the lowercased extension are checked against the same input.
 */
#include "base/picture_format.h"

#include <gtest/gtest.h>

#include <string>

namespace picon {
namespace {

TEST(PictureFormatOf, ChoosesTheDecoderByTheLastExtensionInAnyCase) {
    const struct {
        const char* path;
        PictureFormat format;
        // Expected in lower case and with its dot: "/p/logo.JPEG" gives ".jpeg". A name ending in
        // a dot gives ".", one without a dot gives "".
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
        {"/p/.png", PictureFormat::Png, ".png"},
        {"logo.png", PictureFormat::Png, ".png"},
        {"", PictureFormat::Other, ""},
    };
    for (const auto& c : cases) {
        // Names the path in a failure; the checks below do not stop the loop, so the remaining
        // rows still run.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PictureFormatOf(c.path), c.format);
        EXPECT_EQ(LowerExtension(c.path), c.extension);
    }
}

}  // namespace
}  // namespace picon
