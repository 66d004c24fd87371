/*
 * Checks that reading a picon for display yields either RGBA pixels and an empty string, or a
 * reason and an emptied picture. One scratch folder holds the good, misnamed and broken files,
 * which are read in turn, and the sentence built around a reason is checked last.
 */
#include "commands/picon_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_pictures.h"

namespace picon {
namespace {

TEST(ReadShownPicture, GivesThePixelsOrSaysWhyNot) {
    const test::ScratchFolder dir("picon-shown");
    const std::vector<uint8_t> jpeg = test::EncodeTestJpeg(20, 10);
    test::WriteBytes(dir / "good.jpg", jpeg);
    // A collection's PNG named .jpg is read by what it holds.
    test::WriteBytes(dir / "png named.jpg", test::EncodeTestPng(test::RgbaPng(
                                                3, 2, [](int, int, auto* p) { p[3] = 255; })));
    // Keeps the JPEG's opening bytes, so the failure comes from the decoder and not from the
    // extension or a missing file. The encoded picture must have at least 40 bytes for this range
    // to be valid.
    test::WriteFile(dir / "cut.jpg", std::string(jpeg.begin(), jpeg.begin() + 40));
    test::WriteFile(dir / "notes.txt", "not a picon");

    RgbaPicture good;
    EXPECT_EQ(ReadShownPicture((dir / "good.jpg").string(), good), "");
    EXPECT_EQ(good.width, 20);
    EXPECT_EQ(good.height, 10);
    // Four bytes per pixel with no row padding: 20 * 4 * 10 = 800.
    EXPECT_EQ(good.pixels.size(), 20u * 4 * 10);

    RgbaPicture png;
    EXPECT_EQ(ReadShownPicture((dir / "png named.jpg").string(), png), "");
    EXPECT_EQ(png.width, 3);

    struct Case {
        const char* file;
        std::string problem;  // empty: any reason, as the decoder words it
    };
    // gone.png is never written, which makes it the missing file.
    for (const Case& c :
         std::vector<Case>{{"notes.txt", "рисунки с таким расширением не показываются"},
                           {"gone.png", "файл не найден"},
                           {"cut.jpg", ""}}) {
        RgbaPicture shown = MakeRgbaPicture(2, 2);  // a picture read before is let go
        const std::string problem = ReadShownPicture((dir / c.file).string(), shown);
        EXPECT_TRUE(shown.pixels.empty()) << c.file;
        EXPECT_EQ(shown.width, 0) << c.file;
        // An empty result would mean success, so some text must come back.
        if (c.problem.empty()) {
            EXPECT_FALSE(problem.empty()) << c.file;
        } else {
            EXPECT_EQ(problem, c.problem) << c.file;
        }
    }
    EXPECT_EQ(PictureProblemText("/p/cut.jpg", "обрезан"),
              "Не удалось показать рисунок \"/p/cut.jpg\": обрезан");
}

}  // namespace
}  // namespace picon
