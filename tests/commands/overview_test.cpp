#include "commands/overview.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "commands/contact_sheet.h"
#include "../export/test_pictures.h"

namespace fs = std::filesystem;

namespace picon {
namespace {

using test::TempDir;

TChanel Channel(std::string name, std::string picon = {}, bool duplicate = false) {
    TChanel c;
    c.Name = std::move(name);
    c.HasPicon = !picon.empty();
    c.PiconFile = std::move(picon);
    c.IsDuplicate = duplicate;
    if (duplicate) c.DuplicateNote = "Дубль канала Первый";
    return c;
}

// Five channels: keys, none, shared, none, keys; names in Latin and Cyrillic.
ParseTables FiveChannels() {
    ParseTables t;
    t.ChanelList = {Channel("Das Erste HD", "/p/erste.png"), Channel("  Первый канал "),
                    Channel("ПЕРВЫЙ HD", "/p/erste.png", true), Channel("Sky Sport 1"),
                    Channel("Первый", "/p/one.jpg")};
    t.ChanelCount = 5;
    t.PiconFoundCount = 3;
    return t;
}

TEST(OverviewRows, FilterAndSearchNarrowTheGridInTableOrder) {
    const ParseTables t = FiveChannels();
    struct Case {
        const char* rule;
        OverviewFilter filter;
        const char* search;
        std::vector<int32_t> rows;
    };
    const std::vector<Case> cases = {
        {"every channel", OverviewFilter::All, "", {0, 1, 2, 3, 4}},
        {"blank search narrows nothing", OverviewFilter::All, "   ", {0, 1, 2, 3, 4}},
        {"without picon", OverviewFilter::WithoutPicon, "", {1, 3}},
        {"shared", OverviewFilter::Shared, "", {2}},
        {"none by name before a name pass", OverviewFilter::ByName, "", {}},
        {"none by hand before a pick", OverviewFilter::ByHand, "", {}},
        // The browser's matching: trimmed, Cyrillic and Latin letters in either case.
        {"search ignores case and blanks", OverviewFilter::All, " пЕрВый ", {1, 2, 4}},
        {"latin search", OverviewFilter::All, "SPORT", {3}},
        {"search within a filter", OverviewFilter::WithoutPicon, "первый", {1}},
        {"no name matches", OverviewFilter::All, "zzz", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverviewRows(t, c.filter, c.search), c.rows) << c.rule;
}

TEST(OverviewCell, MarkTextAndToolTipSayHowTheChannelGotItsPicon) {
    const ParseTables t = FiveChannels();
    EXPECT_EQ(HowOf(t.ChanelList[0]), PiconHow::Keys);
    EXPECT_EQ(HowOf(t.ChanelList[1]), PiconHow::None);
    EXPECT_EQ(HowOf(t.ChanelList[2]), PiconHow::Shared);
    EXPECT_EQ(HowMark(PiconHow::None), "");
    EXPECT_EQ(HowMark(PiconHow::Keys), "К");

    EXPECT_EQ(CellToolTip(t.ChanelList[0]), "Das Erste HD\nПикон найден по ключам\n/p/erste.png");
    EXPECT_EQ(CellToolTip(t.ChanelList[1]), "  Первый канал \nПикон не найден");
    // A shared picon names its sharers; a damaged one says why it cannot be shown.
    EXPECT_EQ(CellToolTip(t.ChanelList[2], "CRC error"),
              "ПЕРВЫЙ HD\nОбщий пикон: Дубль канала Первый\n/p/erste.png\n"
              "Пикон не читается: CRC error");
}

// --- contact sheet ---

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> AllMatches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        found.push_back((*it)[1].str());
    return found;
}

std::string UnescapeUrl(const std::string& url) {
    std::string out;
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size()) {
            out += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += url[i];
        }
    }
    return out;
}

std::vector<uint8_t> DecodeBase64(const std::string& text) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=') break;
        acc = (acc << 6) | static_cast<uint32_t>(digits.find(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

// A working folder with a PNG, a JPEG with a blank in its name, a truncated JPEG and a file
// that is no picture; six channels use them (one shares a picon, one has none).
class ContactSheetTest : public ::testing::Test {
protected:
    TempDir dir_;
    ParseTables t_;
    fs::path png_, jpeg_, truncated_, text_;

    void SetUp() override {
        fs::create_directories(dir_.path() / "E2_Picon");
        fs::create_directories(dir_.path() / "Spark_Picon");
        png_ = dir_.path() / "E2_Picon" / "1_0_1_A_B_C_D_0_0_0.png";
        jpeg_ = dir_.path() / "Spark_Picon" / "Канал #1 50%.jpg";
        truncated_ = dir_.path() / "Spark_Picon" / "cut.jpg";
        text_ = dir_.path() / "E2_Picon" / "notes.txt";
        test::WriteBytes(png_, test::EncodeTestPng(test::RgbaPng(8, 6, [](int x, int y, auto* p) {
                             p[0] = static_cast<uint16_t>(x * 30);
                             p[1] = static_cast<uint16_t>(y * 40);
                             p[2] = 200;
                             p[3] = 255;
                         })));
        const std::vector<uint8_t> jpeg = test::EncodeTestJpeg(64, 48);
        test::WriteBytes(jpeg_, jpeg);
        test::WriteBytes(truncated_, std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 300));
        test::WriteBytes(text_, {'h', 'i'});
        t_.BaseDir = dir_.path().string() + "/";
        t_.ChanelList = {Channel("Das Erste <HD> & \"Co\"", png_.string()),
                         Channel("Первый", jpeg_.string()),
                         Channel("Второй", png_.string(), true),
                         Channel("Без пикона"),
                         Channel("Обрезанный", truncated_.string()),
                         Channel("Текст", text_.string())};
        t_.ChanelCount = 6;
        t_.PiconFoundCount = 5;
    }

    std::string Sheet(bool embed, const fs::path& folder) {
        SheetOptions options;
        options.embed = embed;
        return BuildContactSheet(t_, folder.string(), options);
    }
};

TEST_F(ContactSheetTest, LinkedPageShowsEveryChannelAndLinksItsPiconRelatively) {
    const fs::path sheetDir = dir_.path() / "sheets";
    const std::string html = Sheet(false, sheetDir);
    EXPECT_NE(html.find("<p class=\"count\">Найдено пиконов: 5 из 6, каналов без пикона 1.</p>"),
              std::string::npos);
    EXPECT_EQ(AllMatches(html, "<li class=\"cell (\\w+)\"").size(), 6u);
    EXPECT_EQ(AllMatches(html, "<li class=\"cell (\\w+)\""),
              (std::vector<std::string>{"keys", "keys", "shared", "none", "keys", "keys"}));
    // Names are text, not markup.
    EXPECT_NE(html.find("Das Erste &lt;HD&gt; &amp; &quot;Co&quot;"), std::string::npos);

    // Every link, resolved from the page's folder, reaches the picon file itself; the
    // shared one twice.
    const std::vector<std::string> links = AllMatches(html, "<img src=\"([^\"]*)\"");
    ASSERT_EQ(links.size(), 3u);
    std::vector<fs::path> targets;
    for (const std::string& link : links) {
        EXPECT_EQ(link.find(':'), std::string::npos) << link;  // relative, no scheme
        targets.push_back(fs::weakly_canonical(sheetDir / UnescapeUrl(link)));
    }
    EXPECT_EQ(targets, (std::vector<fs::path>{fs::canonical(png_), fs::canonical(jpeg_),
                                              fs::canonical(png_)}));
    EXPECT_NE(html.find("%23"), std::string::npos);  // '#' in a file name stays in the path

    // The truncated JPEG and the text file are crossed plates saying why; the channel
    // without picon an empty plate.
    EXPECT_EQ(AllMatches(html, "<div class=\"(plate[^\"]*)\">"),
              (std::vector<std::string>{"plate", "plate bad", "plate bad"}));
    EXPECT_NE(html.find("Пикон не читается: не PNG и не JPEG"), std::string::npos);
    EXPECT_EQ(AllMatches(html, "(Пикон не читается)").size(), 2u);

    // Self-contained: nothing runs, nothing is fetched.
    for (const char* outside : {"<script", "http:", "https:", "<link", "@import"})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
}

TEST_F(ContactSheetTest, EmbeddedPageCarriesThePiconBytes) {
    const std::string html = Sheet(true, dir_.path());
    const std::vector<std::string> pngs = AllMatches(html, "src=\"data:image/png;base64,([^\"]*)\"");
    const std::vector<std::string> jpegs =
        AllMatches(html, "src=\"data:image/jpeg;base64,([^\"]*)\"");
    ASSERT_EQ(pngs.size(), 2u);
    ASSERT_EQ(jpegs.size(), 1u);
    EXPECT_EQ(DecodeBase64(pngs[0]), test::ReadBytes(png_));
    EXPECT_EQ(DecodeBase64(pngs[1]), test::ReadBytes(png_));
    EXPECT_EQ(DecodeBase64(jpegs[0]), test::ReadBytes(jpeg_));
    EXPECT_EQ(AllMatches(html, "<img src=\"([^d][^\"]*)\"").size(), 0u);
}

// The page passes Debian's HTML validator without a warning, in both forms.
TEST_F(ContactSheetTest, PageIsValidHtml) {
    for (const bool embed : {false, true}) {
        const fs::path page = dir_.path() / (embed ? "embedded.html" : "linked.html");
        SheetOptions options;
        options.embed = embed;
        WriteContactSheet(t_, page.string(), options);
        const fs::path report = dir_.path() / "tidy.txt";
        const std::string command = "tidy -q -e -utf8 '" + page.string() + "' 2>'" +
                                    report.string() + "'";
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << ReadText(report);
    }
}

TEST_F(ContactSheetTest, WrittenWholeOrNotAtAll) {
    const fs::path page = dir_.path() / "sheet.html";
    test::WriteBytes(page, {'o', 'l', 'd'});
    WriteContactSheet(t_, page.string(), {});
    EXPECT_EQ(ReadText(page), Sheet(false, dir_.path()));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_.path())) ++entries;
    EXPECT_EQ(entries, 3u);  // E2_Picon, Spark_Picon and the page: no temporary file left

    const fs::path missing = dir_.path() / "no such folder" / "sheet.html";
    try {
        WriteContactSheet(t_, missing.string(), {});
        ADD_FAILURE() << "a page in a missing folder was written";
    } catch (const PiconError& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(missing.parent_path()));
}

}  // namespace
}  // namespace picon
