// The contact sheet and the matches list carry channel names, providers, satellite names and
// picon paths from outside into HTML and CSV. Whatever those hold (markup, quotes, line
// breaks, bytes that are no UTF-8), the page stays well-formed UTF-8 with only its own tags
// and no attribute left open, and the CSV reads back, field for field, to the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "commands/contact_sheet.h"
#include "commands/matches_csv.h"
#include "fuzz_support.h"
#include "tests/support/csv.h"
#include "tests/support/files.h"
#include "tests/support/test_pictures.h"
#include "utf8_check.h"

using fuzzcheck::Check;

namespace {

// The input as texts separated by NUL bytes, handed out in turn; empty when used up.
class Texts {
public:
    explicit Texts(std::string_view data) : data_(data) {}
    bool Done() const { return at_ >= data_.size(); }
    std::string Next() {
        if (Done()) return {};
        size_t end = data_.find('\0', at_);
        if (end == std::string_view::npos) end = data_.size();
        std::string text(data_.substr(at_, end - at_));
        at_ = end + 1;
        return text;
    }
    uint8_t Byte() {
        const std::string text = Next();
        return text.empty() ? 0 : static_cast<uint8_t>(text[0]);
    }

private:
    std::string_view data_;
    size_t at_ = 0;
};

// Every tag of the page is one the page itself writes: markup in a name is text.
bool OnlyOwnTags(std::string_view page) {
    static const std::string_view kTags[] = {
        "!DOCTYPE", "html", "/html", "head", "/head", "meta", "title", "/title", "style",
        "/style",   "body", "/body", "h1",   "/h1",   "p",    "/p",    "ul",     "/ul",
        "li",       "/li",  "div",   "/div", "img",   "span", "/span"};
    for (size_t at = page.find('<'); at != std::string_view::npos; at = page.find('<', at + 1)) {
        const size_t end = page.find_first_of(" >", at + 1);
        if (end == std::string_view::npos) return false;
        const std::string_view tag = page.substr(at + 1, end - at - 1);
        bool known = false;
        for (const std::string_view k : kTags) known = known || tag == k;
        if (!known) return false;
    }
    return true;
}

// Every attribute value ends where the page means it to: the quote that closes a title is
// followed by the end of its tag, so nothing from a name becomes an attribute of its own.
bool TitlesClosed(std::string_view page) {
    constexpr std::string_view kTitle = "\" title=\"";
    for (size_t at = page.find(kTitle); at != std::string_view::npos;
         at = page.find(kTitle, at + 1)) {
        const size_t close = page.find('"', at + kTitle.size());
        if (close == std::string_view::npos || close + 1 >= page.size() || page[close + 1] != '>')
            return false;
        const std::string_view value = page.substr(at + kTitle.size(), close - at - kTitle.size());
        if (value.find_first_of("<>\n\r") != std::string_view::npos) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzcheck::TempDir folder("fuzz-sheet");
    static const std::string picture = [] {
        picon::test::WriteFile(folder / "logo.png", picon::test::MakeRgbaPng(6, 4));
        return (folder / "logo.png").string();
    }();
    Texts texts({reinterpret_cast<const char*>(data), size});

    picon::ParseTables tables;
    tables.BaseDir = folder.path().string() + "/";
    picon::Ttp tp;
    tp.TpKey = 1;
    tp.SatKey = 1;
    tp.SatName = texts.Next();
    tp.Longitude = 192;
    tp.Frequency = 12073;
    tp.Polarization = static_cast<char>(texts.Byte());
    tables.TpList = {tp};
    while (!texts.Done() && tables.ChanelList.size() < 64) {
        picon::TChanel c;
        const uint8_t flags = texts.Byte();
        c.SatKey = 1;
        c.TpKey = flags & 1 ? 1 : 2;  // some channels have no transponder
        c.Sid = flags;
        c.Name = texts.Next();
        c.Provider = texts.Next();
        c.How.Rule = static_cast<picon::PiconRule>((flags >> 1) % 10);
        c.How.Shared = (flags & 0x40) != 0;
        c.HasPicon =
            c.How.Rule != picon::PiconRule::None && c.How.Rule != picon::PiconRule::Removed;
        if (c.HasPicon) {
            // A real picture, or any text as a path that leads nowhere.
            std::string path = texts.Next();
            c.PiconFile = path.empty() ? picture : tables.BaseDir + path;
        } else if (c.How.Rule == picon::PiconRule::None && (flags & 0x80) != 0) {
            // Picons offered in its place, under any names.
            for (int rank = 0; rank < 1 + (flags & 1) * 2; ++rank)
                c.Suggestions.push_back(
                    {tables.BaseDir + texts.Next(), 1.0 / (rank + 1), texts.Next()});
        }
        tables.ChanelList.push_back(std::move(c));
    }
    tables.ChanelCount = static_cast<int32_t>(tables.ChanelList.size());

    for (const bool embed : {false, true}) {
        const picon::SheetOptions options{.embed = embed, .look = {.keepAspect = embed}};
        const std::string page = picon::BuildContactSheet(tables, folder.path().string(), options);
        Check(fuzzcheck::IsWellFormedUtf8(page), "the page is well-formed UTF-8");
        Check(OnlyOwnTags(page), "the page holds only its own tags");
        Check(TitlesClosed(page), "every tooltip ends with its tag");
        Check(fuzzcheck::Count(page, "<li ") == tables.ChanelList.size(), "one cell per channel");
    }

    const std::string csv = picon::MatchesCsv(tables);
    Check(csv.starts_with("\xEF\xBB\xBF"), "the list begins with a byte order mark");
    std::vector<std::vector<std::string>> records;
    Check(picon::test::ReadCsv(std::string_view(csv).substr(3), records),
          "the list is RFC 4180 CSV");
    Check(records.size() == tables.ChanelList.size() + 1, "one record per channel");
    for (size_t i = 0; i < records.size(); ++i) {
        Check(records[i].size() == 12, "twelve fields in every record");
        if (i == 0) continue;
        const picon::TChanel& c = tables.ChanelList[i - 1];
        // The list is UTF-8 text: bytes that are no UTF-8 read back as U+FFFD.
        Check(records[i][1] == picon::DecodeUtf8(c.Provider) &&
                  records[i][2] == picon::DecodeUtf8(c.Name),
              "provider and name read back");
        const bool hasTp = c.TpKey == 1;
        Check(records[i][3] == (hasTp ? picon::DecodeUtf8(tp.SatName) : std::string()),
              "the satellite reads back");
        Check(records[i][10] == picon::DecodeUtf8(c.PiconFile), "the picon path reads back");
        Check(records[i][9] == picon::HowCode(c.How), "the rule reads back");
    }

    const std::string offers = picon::SuggestionsCsv(tables);
    Check(offers.starts_with("\xEF\xBB\xBF"), "the suggestions begin with a byte order mark");
    records.clear();
    Check(picon::test::ReadCsv(std::string_view(offers).substr(3), records),
          "the suggestions are RFC 4180 CSV");
    size_t record = 1;
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) {
        const picon::TChanel& c = tables.ChanelList[i];
        for (size_t rank = 0; rank < c.Suggestions.size(); ++rank, ++record) {
            Check(record < records.size() && records[record].size() == 5,
                  "five fields in every suggestion");
            const std::vector<std::string>& r = records[record];
            Check(r[0] == std::to_string(i + 1) && r[2] == std::to_string(rank + 1),
                  "number and rank read back");
            Check(r[1] == picon::DecodeUtf8(c.Name), "the name reads back");
            Check(r[3] ==
                      picon::DecodeUtf8(c.Suggestions[rank].FileName.substr(tables.BaseDir.size())),
                  "the picon reads back relative to the working folder");
            Check(r[4].size() == 5 && r[4][1] == '.', "the score has three decimals and a dot");
        }
    }
    Check(record == records.size(), "one record per suggestion");
    return 0;
}
