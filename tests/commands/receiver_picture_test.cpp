// The overview's picture and the contact sheet's background against what the export writes:
// every view of a picon shows the receiver's picture, so each is held here against the
// decoded JPEG of to_Korvex/, on pictures at the thresholds of the light-logo rule and on one
// whose verdict changes when it is brought to 204 x 126.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "commands/contact_sheet.h"
#include "commands/picon_picture.h"
#include "export/jpeg_codec.h"
#include "export/picon_background.h"
#include "export/picture_decode.h"
#include "export/spark_export.h"
#include "picons/picon_names.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tables.h"
#include "tests/support/test_pictures.h"

namespace picon {
namespace {

namespace fs = std::filesystem;

// A transparent picture with a white logo in its middle half: of every hundred logo pixels
// `dark` are black (they stand out from white) and `faint` have an alpha of 40 (they stand
// out from neither background, and lower the share of the coverage that shows on black).
std::vector<uint8_t> LogoPng(int width, int height, int dark, int faint = 0) {
    return test::EncodeTestPng(test::RgbaPng(width, height, [&](int x, int y, uint16_t* p) {
        const bool logo =
            x >= width / 4 && x < width * 3 / 4 && y >= height / 4 && y < height * 3 / 4;
        const int n = (y * width + x) % 100;
        p[0] = p[1] = p[2] = n < dark ? 0 : 255;
        p[3] = !logo ? 0 : n >= 100 - faint ? 40 : 255;
    }));
}

// A white logo drawn with a black line in every tenth column: a tenth of it stands out from
// white, so as it is it goes on white; brought down to a tenth of its size every target pixel
// averages one line with nine white pixels, nothing stands out from white any more and the
// export writes it on black.
std::vector<uint8_t> FlippingPng() {
    return test::EncodeTestPng(test::RgbaPng(2040, 1260, [](int x, int y, uint16_t* p) {
        const bool logo = x >= 400 && x < 1640 && y >= 300 && y < 960;
        p[0] = p[1] = p[2] = x % 10 == 0 ? 0 : 255;
        p[3] = logo ? 255 : 0;
    }));
}

class ReceiverPictureTest : public ::testing::Test {
protected:
    ReceiverPictureTest() {
        tables_.BaseDir = test::FolderText(dir_.path());
        tables_.TpList.push_back(test::Transponder(7));
        fs::create_directories(dir_.path() / "E2_Picon");
    }

    void AddPicon(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path path = dir_.path() / "E2_Picon" / name;
        test::WriteBytes(path, bytes);
        const auto sid = static_cast<int32_t>(tables_.ChanelList.size()) + 1;
        tables_.ChanelList.push_back(test::ChannelOn(tables_.TpList[0], sid, path.string(), name));
    }

    RgbImage Exported(const TChanel& channel) const {
        const std::vector<uint8_t> jpeg = test::ReadBytes(
            dir_.path() / "to_Korvex" / BuildSparkPiconName(channel, tables_.TpList[0]));
        return DecodeJpeg(jpeg.data(), jpeg.size());
    }

    test::ScratchFolder dir_{"picon-receiver-picture"};
    ParseTables tables_;
};

TEST_F(ReceiverPictureTest, OverviewAndSheetShowWhatTheExportWrites) {
    // Pictures on both sides of each threshold: at most 2 % standing out from white and at
    // least a quarter standing out from black make a light logo.
    AddPicon("two-percent-dark.png", LogoPng(204, 126, 2));
    AddPicon("three-percent-dark.png", LogoPng(204, 126, 3));
    AddPicon("five-percent-bright.png", LogoPng(204, 126, 0, 95));
    AddPicon("four-percent-bright.png", LogoPng(204, 126, 0, 96));
    AddPicon("flipping.png", FlippingPng());
    AddPicon("tall-light.png", LogoPng(60, 200, 0));
    AddPicon("photo.jpg", test::EncodeTestJpeg(220, 132));
    AddPicon("png-named.jpg", LogoPng(400, 240, 1));

    // The fixture shows the fault it is for: the source and the receiver's picture disagree.
    EXPECT_FALSE(InvisibleOnWhite(DecodePicture(FlippingPng())));

    struct Look {
        const char* name;
        PictureLook look;
    };
    const std::vector<Look> looks = {
        {"auto, stretched", {}},
        {"auto, fitted", {.keepAspect = true}},
        {"auto, own size", {.resize = false}},
        {"white", {.background = PiconBackground::White}},
        {"black, fitted", {.keepAspect = true, .background = PiconBackground::Black}},
    };
    for (const Look& l : looks) {
        SCOPED_TRACE(l.name);
        fs::remove_all(dir_.path() / "to_Korvex");
        const ExportResult result =
            RunSparkExport(tables_, {.look = l.look, .threads = 2, .waiting = {}});
        ASSERT_TRUE(ExportSucceeded(result));

        const std::string sheet =
            BuildContactSheet(tables_, dir_.path().string(), {.embed = false, .look = l.look});
        std::vector<bool> sheetOnBlack;
        const std::regex img("<img (class=\"black\" )?src=");
        for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), img);
             it != std::sregex_iterator(); ++it) {
            sheetOnBlack.push_back((*it)[1].matched);
        }
        ASSERT_EQ(sheetOnBlack.size(), tables_.ChanelList.size());

        for (size_t i = 0; i < tables_.ChanelList.size(); ++i) {
            const TChanel& channel = tables_.ChanelList[i];
            SCOPED_TRACE(channel.Name);
            const RgbImage exported = Exported(channel);
            RgbaPicture shown;
            ASSERT_EQ(ReadReceiverPicture(channel.PiconFile, l.look, shown), "");
            ASSERT_EQ(shown.width, exported.width);
            ASSERT_EQ(shown.height, exported.height);
            // Within what JPEG's quality 90 loses.
            long difference = 0;
            int largest = 0;
            for (int32_t y = 0; y < shown.height; ++y) {
                for (int32_t x = 0; x < shown.width; ++x) {
                    const uint8_t* s = shown.Row(y) + 4 * x;
                    const uint8_t* e = exported.pixels.data() + 3 * (y * exported.width + x);
                    ASSERT_EQ(s[3], 255);
                    for (int c = 0; c < 3; ++c) {
                        const int d = std::abs(int{s[c]} - int{e[c]});
                        difference += d;
                        largest = std::max(largest, d);
                    }
                }
            }
            EXPECT_LE(difference / (3L * shown.width * shown.height), 2);
            EXPECT_LE(largest, 96);

            // The sheet draws the picture on black exactly when the export did: chosen, or a
            // light logo the export listed.
            const bool listed = std::find(result.lightOnBlack.begin(), result.lightOnBlack.end(),
                                          channel.PiconFile) != result.lightOnBlack.end();
            const bool exportOnBlack = listed || l.look.background == PiconBackground::Black;
            EXPECT_EQ(sheetOnBlack[i], exportOnBlack);
            // The corner is transparent, but for the photo: it shows the background.
            if (channel.Name != "photo.jpg") {
                const uint8_t corner = shown.pixels[0];
                EXPECT_EQ(corner, exportOnBlack ? 0 : 255);
            }
        }
        if (l.look.background == PiconBackground::Auto) {
            // The flipping picture is judged as the receiver shows it, at 204 x 126.
            const std::string flipping = tables_.ChanelList[4].PiconFile;
            const bool onBlack = std::find(result.lightOnBlack.begin(), result.lightOnBlack.end(),
                                           flipping) != result.lightOnBlack.end();
            EXPECT_EQ(onBlack, l.look.resize);
        }
    }
}

}  // namespace
}  // namespace picon
