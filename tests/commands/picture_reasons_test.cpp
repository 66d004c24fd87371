// The decoders' reasons in the window's Russian, read from real damaged files and from the
// texts the decoders give.

#include "commands/picture_reasons.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/picon_picture.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_pictures.h"

namespace picon {
namespace {

struct ReasonCase {
    const char* decoder;
    const char* shown;
};

class RussianReasonTest : public testing::TestWithParam<ReasonCase> {};

TEST_P(RussianReasonTest, SaysTheDecodersReasonInRussian) {
    EXPECT_EQ(RussianReason(GetParam().decoder), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, RussianReasonTest,
    testing::Values(
        ReasonCase{"The file is truncated.", "файл обрезан"},
        ReasonCase{"IDAT: CRC error", "повреждены данные (CRC)"},
        ReasonCase{"Premature end of JPEG file", "файл обрезан"},
        ReasonCase{"There is no such palette entry.", "нет такой записи палитры"},
        ReasonCase{"The picture is 9000 x 9000 pixels, more than the 64 megapixels a picon may "
                   "have.",
                   "рисунок больше 64 мегапикселей"},
        ReasonCase{"Not enough memory.", "не хватает памяти"},
        ReasonCase{"IDAT: incorrect data check", "повреждены данные (IDAT: incorrect data check)"},
        ReasonCase{"IEND: out of place", "повреждена структура PNG (IEND: out of place)"},
        ReasonCase{"Invalid IHDR data", "повреждена структура PNG (Invalid IHDR data)"},
        ReasonCase{"Unsupported marker type 0x20",
                   "повреждена структура JPEG (Unsupported marker type 0x20)"},
        ReasonCase{"The picture size 0 x 10 is not valid.",
                   "недопустимый размер рисунка (The picture size 0 x 10 is not valid)"},
        ReasonCase{"Something new", "рисунок не читается (Something new)"},
        // Russian already, or nothing to say: as it is.
        ReasonCase{"Это не рисунок PNG или JPEG.", "Это не рисунок PNG или JPEG."},
        ReasonCase{"файл не найден", "файл не найден"}, ReasonCase{"", ""}));

// The texts the decoders really give for damaged files come out in Russian.
TEST(RussianReason, OfDamagedFiles) {
    test::ScratchFolder folder("picon-reasons");
    const std::string png = test::MakeRgbaPng(10, 10);
    test::WriteFile(folder / "cut.png", png.substr(0, png.size() / 2));
    RgbaPicture picture;
    EXPECT_EQ(RussianReason(ReadShownPicture((folder / "cut.png").string(), picture)),
              "файл обрезан");
    const std::string jpeg = test::MakeJpeg(16, 16);
    test::WriteFile(folder / "cut.jpg", jpeg.substr(0, jpeg.size() / 2));
    const std::string jpegReason =
        RussianReason(ReadShownPicture((folder / "cut.jpg").string(), picture));
    // Which of the two libjpeg says depends on where the cut falls; either is in Russian.
    EXPECT_TRUE(jpegReason == "файл обрезан" ||
                jpegReason.rfind("повреждена структура JPEG (", 0) == 0)
        << jpegReason;
}

}  // namespace
}  // namespace picon
