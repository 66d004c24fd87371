// tv_prog.xml as the receiver, a hand edit or a broken transfer left it. The reader either
// reads every channel or stops with a PiconError that names the file and the channel; in
// both cases the channels it kept carry well-formed UTF-8 names and come from real tags.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "import/receiver_lists.h"
#include "tables/parse_tables.h"
#include "utf8_check.h"

using fuzzcheck::Check;
using fuzzcheck::Count;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // LoadXmlText ends the text at a NUL byte, so no text the reader gets holds one.
    text = text.substr(0, text.find('\0'));
    picon::ParseTables tables;
    try {
        picon::ParseTvProgXml(text, tables.ChanelList, "from_Korvex/tv_prog.xml");
    } catch (const picon::PiconError& e) {
        const std::string_view message = e.what();
        Check(message.find(" is not a valid integer value\n") != std::string_view::npos,
              "error text");
        Check(message.find("from_Korvex/tv_prog.xml") != std::string_view::npos,
              "error names the file");
        Check(!tables.ChanelList.empty(), "error without the failing channel");
    }
    Check(tables.ChanelList.size() <= Count(text, "<prog "), "more channels than tags");
    for (const picon::TChanel& c : tables.ChanelList) {
        Check(fuzzcheck::IsWellFormedUtf8(c.Name) && fuzzcheck::IsWellFormedUtf8(c.Provider),
              "names are UTF-8");
        Check(!c.HasPicon && !c.IsDuplicate && c.PiconFile.empty() && c.DuplicateNote.empty(),
              "fresh channel");
    }

    picon::CollectSatKeys(tables);
    Check(tables.SatKeyList.size() <= 256, "satellite keys are 8 bits");
    for (size_t i = 0; i < tables.SatKeyList.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            Check(tables.SatKeyList[i] != tables.SatKeyList[j], "satellite key twice");
        }
    }
    return 0;
}
