/*
 * Checks the grid of channels and the contact sheet, two views of the same tables. The first tests
 * build channels in memory and ask which rows a filter, a search and a satellite leave, and which
 * mark, text and tooltip each channel gets from the way it came by its picon. The later ones write
 * real and damaged pictures into a scratch folder, build the HTML page from them and take it apart
 * again with regular expressions, resolving links and decoding embedded bytes back to the files.
 * The page's cells carry the same grouping as the grid.
 */
#include "commands/overview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "commands/contact_sheet.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tables.h"
#include "tests/support/test_pictures.h"

namespace fs = std::filesystem;

namespace picon {
namespace {

using test::ScratchFolder;

// A picon given without a rule counts as found by pass 1, so that no channel has a picon and no
// reason for it. The sharing note is worded from c.Name, because the parameter has been moved from
// by then.
TChanel Channel(std::string name, std::string picon = {}, PiconHow how = {}) {
    TChanel c;
    c.Name = std::move(name);
    c.HasPicon = !picon.empty();
    c.PiconFile = std::move(picon);
    c.How = how;
    if (c.HasPicon && how.Rule == PiconRule::None) c.How.Rule = PiconRule::Pass1;
    c.IsDuplicate = how.Shared;
    if (how.Shared) c.DuplicateNote = test::NoteAfter(c.Name, {"Первый"});
    return c;
}

constexpr PiconHow kShared{PiconRule::Pass3, true};
constexpr PiconHow kByHand{PiconRule::Hand};
constexpr PiconHow kRemoved{PiconRule::Removed};
constexpr PiconHow kByName{PiconRule::Name, false, NameStyle::Utf8};
constexpr PiconHow kByNameShared{PiconRule::Name, true, NameStyle::Ascii};

// Keys, none, shared by keys, removed by hand, picked by hand, by name, shared by name;
// names in Latin and Cyrillic.
ParseTables SevenChannels() {
    // The tests below refer to these channels by index, 0 to 6, so a new one belongs at the end.
    // Indexes 1 and 3 have no picon, which gives the 5 found of 7. The blanks around the name at
    // index 1 are deliberate: search must see past them and the tooltip must keep them.
    ParseTables t;
    t.ChanelList = {Channel("Das Erste HD", "/p/erste.png"),
                    Channel("  Первый канал "),
                    Channel("ПЕРВЫЙ HD", "/p/erste.png", kShared),
                    Channel("Sky Sport 1", {}, kRemoved),
                    Channel("Первый", "/p/one.jpg", kByHand),
                    Channel("Россия 1", "/snp/россия 1.png", kByName),
                    Channel("Россия 1 HD", "/snp/rossiya1.png", kByNameShared)};
    t.ChanelCount = 7;
    t.PiconFoundCount = 5;
    return t;
}

TEST(OverviewRows, FilterAndSearchNarrowTheGridInTableOrder) {
    const ParseTables t = SevenChannels();
    struct Case {
        const char* rule;
        OverviewFilter filter;
        const char* search;
        std::vector<int32_t> rows;
    };
    // The filters overlap: channel 3 is both without a picon and decided by hand, and channel 6 is
    // both shared and matched by name. The rows are indexes into ChanelList, in rising order.
    const std::vector<Case> cases = {
        {"every channel", OverviewFilter::All, "", {0, 1, 2, 3, 4, 5, 6}},
        {"blank search narrows nothing", OverviewFilter::All, "   ", {0, 1, 2, 3, 4, 5, 6}},
        {"without picon, a removed one too", OverviewFilter::WithoutPicon, "", {1, 3}},
        {"shared by keys or by name", OverviewFilter::Shared, "", {2, 6}},
        {"by name, shared or not", OverviewFilter::ByName, "", {5, 6}},
        {"by hand: picked and removed", OverviewFilter::ByHand, "", {3, 4}},
        // The browser's matching: trimmed, Cyrillic and Latin letters in either case.
        {"search ignores case and blanks", OverviewFilter::All, " пЕрВый ", {1, 2, 4}},
        {"latin search", OverviewFilter::All, "SPORT", {3}},
        {"search within a filter", OverviewFilter::WithoutPicon, "первый", {1}},
        {"no name matches", OverviewFilter::All, "zzz", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(OverviewRows(t, c.filter, c.search), c.rows) << c.rule;
}

TEST(OverviewCell, MarkTextAndToolTipSayHowTheChannelGotItsPicon) {
    const ParseTables t = SevenChannels();
    struct Case {
        PiconHowGroup how;
        const char* mark;
        const char* text;
    };
    // One entry for each channel of SevenChannels, in its order. The last channel is shared and
    // matched by name, and the name wins: a cell has one mark, although the filter for shared
    // picons lists that channel too.
    const std::vector<Case> cells = {
        {PiconHowGroup::Keys, "К", "по ключам"},     {PiconHowGroup::None, "", "без пикона"},
        {PiconHowGroup::Shared, "О", "общий пикон"}, {PiconHowGroup::Removed, "У", "убран вручную"},
        {PiconHowGroup::Hand, "В", "вручную"},       {PiconHowGroup::Name, "И", "по имени"},
        {PiconHowGroup::Name, "И", "по имени"},
    };
    // The loop indexes both lists by the same number, so a difference in length has to stop the
    // test here.
    ASSERT_EQ(cells.size(), t.ChanelList.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(GroupOf(t.ChanelList[i]), cells[i].how) << i;
        EXPECT_EQ(GroupMark(cells[i].how), cells[i].mark) << i;
        EXPECT_EQ(GroupText(cells[i].how), cells[i].text) << i;
    }

    EXPECT_EQ(CellToolTip(t.ChanelList[0]),
              "Das Erste HD\nПикон: проход 1, E2 с частотой\n/p/erste.png");
    EXPECT_EQ(CellToolTip(t.ChanelList[1]), "  Первый канал \nПикон: без пикона");
    // A shared picon names its sharers; a damaged one says why it cannot be shown.
    EXPECT_EQ(CellToolTip(t.ChanelList[2], "CRC error"),
              "ПЕРВЫЙ HD\nПикон: проход 3, E2 с частотой, общий\n"
              "Для канала \"ПЕРВЫЙ HD\" каналы ДУБЛИ: Первый|\n"
              "/p/erste.png\nПикон не читается: CRC error");
    EXPECT_EQ(CellToolTip(t.ChanelList[5]), "Россия 1\nПикон: по имени, UTF-8\n/snp/россия 1.png");
}

// A channel the rules left without a picon shows the picons offered to it until a hand
// decides; nothing is offered to one whose picon the user took away.
TEST(OverviewCell, SuggestionsShowUntilAHandDecides) {
    ParseTables t;
    t.ChanelList = {Channel("ЖАРА"), Channel("Жара ТВ", "/snp/zharatv.png", kByHand),
                    Channel("Жара HD", {}, kRemoved), Channel("Ловля")};
    const std::vector<TNameSuggestion> offered = {
        {"/w/SNP_Picon/zharatv.png", 0.917, "файл добавляет слово TV"},
        {"/w/SNP_Picon/zhara.png", 0.45, "похожее имя"}};
    // The first three channels get the same offers, so what differs below comes from the hand's
    // decision alone; the fourth has none and stays in the plain group without a picon.
    for (size_t i = 0; i < 3; ++i) t.ChanelList[i].Suggestions = offered;
    EXPECT_EQ(GroupOf(t.ChanelList[0]), PiconHowGroup::Suggested);
    EXPECT_EQ(GroupMark(PiconHowGroup::Suggested), "?");
    EXPECT_EQ(GroupText(PiconHowGroup::Suggested), "предложение");
    EXPECT_EQ(OfferedSuggestions(t.ChanelList[0]).size(), 2u);
    EXPECT_EQ(GroupOf(t.ChanelList[1]), PiconHowGroup::Hand);
    EXPECT_TRUE(OfferedSuggestions(t.ChanelList[1]).empty());
    EXPECT_EQ(GroupOf(t.ChanelList[2]), PiconHowGroup::Removed);
    EXPECT_TRUE(OfferedSuggestions(t.ChanelList[2]).empty());
    EXPECT_EQ(GroupOf(t.ChanelList[3]), PiconHowGroup::None);

    EXPECT_EQ(OverviewRows(t, OverviewFilter::WithSuggestion, ""), std::vector<int32_t>{0});
    // An offer is not a picon: channel 0 is found by both filters until someone accepts one.
    EXPECT_EQ(OverviewRows(t, OverviewFilter::WithoutPicon, ""), (std::vector<int32_t>{0, 2, 3}));
    // The first offer and the later ones are worded differently, in the order of the list. The
    // tooltip gives the full path and the reason but not the score, while the actions below name
    // just the file.
    EXPECT_EQ(CellToolTip(t.ChanelList[0]),
              "ЖАРА\nПикон: без пикона\nПредложение: /w/SNP_Picon/zharatv.png (файл добавляет "
              "слово TV)\nЕщё предложение: /w/SNP_Picon/zhara.png (похожее имя)");
    EXPECT_EQ(AcceptSuggestionAction(offered[0]), "Принять предложение «zharatv.png»");
    EXPECT_EQ(OtherSuggestionAction(offered[1]), "Принять «zhara.png»");
    // The key explains the offer's mark as well as those of the picons given.
    const std::vector<PiconHowGroup> marked = MarkedHows();
    EXPECT_EQ(marked.back(), PiconHowGroup::Suggested);
    EXPECT_EQ(MarkKeyLine(marked.back()), "? — предложение");
}

// --- contact sheet ---

std::string ReadText(const fs::path& path) {
    // Binary mode keeps line ends as they are on disk, so the text can be compared with a page
    // built in memory. A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns the first group of each match, so a pattern needs one pair of capturing brackets. An
// optional group that took no part gives an empty string, which the test of the look relies on for
// pictures without a class. The expression is a named variable because the iterators point to it.
std::vector<std::string> AllMatches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        found.push_back((*it)[1].str());
    return found;
}

// Turns each %XX back into one byte: %23 gives 0x23, the character '#'. The bytes are joined
// without regard to UTF-8, so a Cyrillic letter comes back from its two escapes. A percent sign
// without two characters after it is copied as it is.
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

// Collects six bits for each character and hands out a byte as soon as eight are there. For "aGk="
// the values are 26, 6 and 36: after two characters acc is 1670 with 12 bits, and 1670 >> 4 is
// 104, 'h'; the third leaves 105, 'i', and '=' ends the text. Old bits run off the top of acc
// harmlessly, since it is unsigned. The text must hold the standard alphabet without line breaks.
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

// Namesakes on two satellites are told apart by the tooltip's satellite and position, west
// positions as the receiver counts them on to 3600 or writes them negative.
TEST(OverviewCell, PlaceNamesSatelliteAndPosition) {
    ParseTables t;
    // Longitudes are tenths of a degree: 192 is 19.2 east. Above 1800 the distance to 3600 is the
    // position west, so 3550 gives 50, or 5.0 west, the same place as -50. Exactly 1800 still
    // counts as east.
    const struct {
        int32_t longitude;
        const char* place;
    } cases[] = {{192, "Astra 19.2°E"},
                 {0, "Astra 0.0°E"},
                 {3550, "Astra 5.0°W"},
                 {-50, "Astra 5.0°W"},
                 {1800, "Astra 180.0°E"}};
    for (const auto& c : cases) {
        t.TpList = {test::Transponder(1, c.longitude)};
        t.TpList[0].SatName = "Astra";
        t.ChanelList = {test::ChannelOn(t.TpList[0], 1, {}, "ЖАРА")};
        EXPECT_EQ(ChannelPlace(t, 0), c.place) << c.longitude;
    }
    // The satellite filter: each place once, in the order of its first channel.
    t.TpList = {test::Transponder(1, 130), test::Transponder(2, 192), test::Transponder(3, 192)};
    for (Ttp& tp : t.TpList) tp.SatName = tp.Longitude == 130 ? "Hot Bird" : "Astra";
    t.ChanelList = {test::ChannelOn(t.TpList[1], 1, {}, "ЖАРА"), test::ChannelOn(t.TpList[0], 2),
                    test::ChannelOn(t.TpList[2], 3)};
    EXPECT_EQ(SatellitePlaces(t), (std::vector<std::string>{"Astra 19.2°E", "Hot Bird 13.0°E"}));
    EXPECT_EQ(OverviewRows(t, OverviewFilter::All, "", "Astra 19.2°E"),
              (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(OverviewRows(t, OverviewFilter::All, "", ""), (std::vector<int32_t>{0, 1, 2}));
    t.ChanelList[0].TpKey = 99;  // its transponder is not in TpList
    EXPECT_EQ(ChannelPlace(t, 0), "");
    // The place is handed in by the caller and goes on a line of its own under the name;
    // CellToolTip gets no tables to look it up in.
    EXPECT_EQ(CellToolTip(t.ChanelList[0], {}, "Astra 19.2°E"),
              "ЖАРА\nAstra 19.2°E\nПикон: без пикона");
}

// A working folder with a PNG, a JPEG with a blank in its name, a truncated JPEG and a file
// that is no picture; six channels use them (one shares a picon, one has none).
class ContactSheetTest : public ::testing::Test {
protected:
    ScratchFolder dir_;
    ParseTables t_;
    fs::path png_, jpeg_, truncated_, text_;

    void SetUp() override {
        fs::create_directories(dir_.path() / "E2_Picon");
        fs::create_directories(dir_.path() / "Spark_Picon");
        png_ = dir_.path() / "E2_Picon" / "1_0_1_A_B_C_D_0_0_0.png";
        // The blank, '#' and '%' mean something else in a link, and the Cyrillic letters are not
        // ASCII, so this name reaches the file only if the link is escaped properly.
        jpeg_ = dir_.path() / "Spark_Picon" / PathFromText("Канал #1 50%.jpg");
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
        // The first 300 bytes still begin like a JPEG but the picture is cut off, so it fails
        // later than the text file does, which is refused for being neither format.
        test::WriteBytes(truncated_, std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 300));
        test::WriteBytes(text_, {'h', 'i'});
        t_.BaseDir = test::FolderText(dir_.path());
        t_.ChanelList = {
            Channel("Das Erste <HD> & \"Co\"", PathText(png_)), Channel("Первый", PathText(jpeg_)),
            Channel("Второй", PathText(png_), kShared),         Channel("Без пикона"),
            Channel("Обрезанный", PathText(truncated_)),        Channel("Текст", PathText(text_))};
        // The two unreadable files count as found: the totals come from matching, not from whether
        // a picture can be shown.
        t_.ChanelCount = 6;
        t_.PiconFoundCount = 5;
    }

    // The folder is where the page is meant to lie, and links are written relative to it. Nothing
    // is saved here.
    std::string Sheet(bool embed, const fs::path& folder) {
        SheetOptions options;
        options.embed = embed;
        return BuildContactSheet(t_, PathText(folder), options);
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
        // The folder "sheets" is never created, so the link is resolved with weakly_canonical,
        // which accepts missing parts and folds the ".." after them. The expected paths are
        // canonical too, in case the scratch folder is reached through a symbolic link.
        targets.push_back(fs::weakly_canonical(sheetDir / PathFromText(UnescapeUrl(link))));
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

// Control characters are no HTML text: the C0 ones, DEL and the C1 ones (U+0080..U+009F, which
// a name in a Latin-1 export may carry) all become blanks.
TEST_F(ContactSheetTest, ControlCharactersOfANameAreBlanked) {
    // The text is split into pieces because a hexadecimal escape takes in every hex digit after
    // it: "\x01B" would be one character. U+009F is the last of the C1 controls and U+00A0 comes
    // right after it, so both sides of the limit are tested.
    t_.ChanelList[0].Name =
        "A\x01"
        "B\x7F"
        "C\xC2\x85"
        "D\xC2\x9F"
        "E\xC2\xA0"
        "F";
    const std::string html = Sheet(false, dir_.path());
    EXPECT_NE(html.find("A B C D E\xC2\xA0"
                        "F"),
              std::string::npos)
        << "no-break space stays";
    for (const char* control : {"\x7F", "\xC2\x85", "\xC2\x9F", "\x01"})
        EXPECT_EQ(html.find(control), std::string::npos);
}

TEST_F(ContactSheetTest, EmbeddedPageCarriesThePiconBytes) {
    const std::string html = Sheet(true, dir_.path());
    const std::vector<std::string> pngs =
        AllMatches(html, "src=\"data:image/png;base64,([^\"]*)\"");
    const std::vector<std::string> jpegs =
        AllMatches(html, "src=\"data:image/jpeg;base64,([^\"]*)\"");
    ASSERT_EQ(pngs.size(), 2u);
    ASSERT_EQ(jpegs.size(), 1u);
    // The files go in byte for byte, not encoded anew, and the shared picon is embedded once for
    // each channel that uses it.
    EXPECT_EQ(DecodeBase64(pngs[0]), test::ReadBytes(png_));
    EXPECT_EQ(DecodeBase64(pngs[1]), test::ReadBytes(png_));
    EXPECT_EQ(DecodeBase64(jpegs[0]), test::ReadBytes(jpeg_));
    // A source that does not start with 'd' would be a link to a file and not a data: address.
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
        // With these options tidy prints just its messages, on the error stream, and exits with 0
        // when it has neither errors nor warnings. The command needs a POSIX shell and tidy on the
        // path; the report is kept in a file so that a failure can show it.
        const std::string command =
            "tidy -q -e -utf8 '" + page.string() + "' 2>'" + report.string() + "'";
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << ReadText(report);
    }
}

// The pictures look as the export makes them: a light logo on black under auto, every one on
// the chosen colour otherwise, fitted between margins when proportions are kept.
TEST_F(ContactSheetTest, PicturesFollowTheExportsLook) {
    const fs::path light = dir_.path() / "E2_Picon" / "light.png";
    // An opaque white square of 20 by 20 pixels in the middle of a transparent 40 by 40 picture:
    // on a white ground it would vanish, so auto has to choose black. The other picon is opaque
    // all over and keeps the default.
    test::WriteBytes(light, test::EncodeTestPng(test::RgbaPng(40, 40, [](int x, int y, auto* p) {
                         const bool logo = x >= 10 && x < 30 && y >= 10 && y < 30;
                         p[0] = p[1] = p[2] = 255;
                         p[3] = logo ? 255 : 0;
                     })));
    t_.ChanelList = {Channel("Светлый", light.string()), Channel("Тёмный", png_.string())};
    struct Case {
        PiconBackground background;
        bool fit;
        std::vector<std::string> classes;
    };
    const std::vector<Case> cases = {
        {PiconBackground::Auto, false, {"black", ""}},
        {PiconBackground::White, true, {"", ""}},
        {PiconBackground::Black, false, {"black", "black"}},
    };
    for (const Case& c : cases) {
        SheetOptions options;
        options.look.background = c.background;
        options.look.keepAspect = c.fit;
        const std::string html = BuildContactSheet(t_, dir_.path().string(), options);
        // An empty string stands for a picture without a class, so the list has one entry for each
        // channel, in order.
        EXPECT_EQ(AllMatches(html, "<img (?:class=\"(\\w+)\" )?src="), c.classes);
        EXPECT_EQ(html.find("<ul class=\"grid fit\">") != std::string::npos, c.fit);
    }
}

// A picon file name that is no UTF-8 leaves the page well-formed; its link keeps the bytes.
TEST_F(ContactSheetTest, FileNameThatIsNoUtf8) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows names are UTF-16: no file name there is bytes that are not UTF-8";
#endif
    const fs::path odd = dir_.path() / "E2_Picon" / "caf\xE9.png";
    fs::copy_file(png_, odd);
    // The channel's name is valid UTF-8, so the stray byte can come from the file name alone.
    t_.ChanelList = {Channel("Café", odd.string())};
    const std::string html = Sheet(false, dir_.path());
    EXPECT_NE(html.find("caf\xEF\xBF\xBD.png"), std::string::npos);  // U+FFFD in the tooltip
    // The link must carry the byte E9 itself, escaped: with the replacement character in its place
    // it would name a file that does not exist.
    EXPECT_NE(html.find("src=\"E2_Picon/caf%E9.png\""), std::string::npos);
    EXPECT_EQ(html.find("\xE9."), std::string::npos);
}

TEST_F(ContactSheetTest, WrittenWholeOrNotAtAll) {
    const fs::path page = dir_.path() / "sheet.html";
    test::WriteBytes(page, {'o', 'l', 'd'});
    WriteContactSheet(t_, page.string(), {});
    // Default options make a linked page, and its links start from the folder the page is written
    // to. The old text is gone entirely, although the new page was written over an existing file.
    EXPECT_EQ(ReadText(page), Sheet(false, dir_.path()));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_.path())) ++entries;
    EXPECT_EQ(entries, 3u);  // E2_Picon, Spark_Picon and the page: no temporary file left

    const fs::path missing = dir_.path() / "no such folder" / "sheet.html";
    try {
        WriteContactSheet(t_, missing.string(), {});
        ADD_FAILURE() << "a page in a missing folder was written";
    } catch (const PiconError& e) {
        // The message has to name the page that could not be written, and the attempt must not
        // create the missing folder.
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(missing.parent_path()));
}

}  // namespace
}  // namespace picon
