// sat.xml in any state. The first byte chooses the satellites in use (below 0x80: every key;
// else only the key in its low seven bits); the rest is the export. The reader keeps only
// transponders of satellites in use, and stops only with a PiconError that names the file.
#include <algorithm>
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
    if (size == 0) return 0;
    picon::ParseTables tables;
    if (data[0] < 0x80) {
        for (int32_t key = 0; key < 256; ++key) tables.SatKeyList.push_back(key);
    } else {
        tables.SatKeyList.push_back(data[0] & 0x7F);
    }
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    // LoadXmlText ends the text at a NUL byte, so no text the reader gets holds one.
    text = text.substr(0, text.find('\0'));
    bool failed = false;
    try {
        picon::ParseSatXml(text, tables, "from_Korvex/sat.xml");
    } catch (const picon::PiconError& e) {
        failed = true;
        const std::string_view message = e.what();
        Check(message.find(" is not a valid integer value\n") != std::string_view::npos,
              "error text");
        Check(message.find("from_Korvex/sat.xml") != std::string_view::npos,
              "error names the file");
    }
    const size_t satellites = Count(text, "<sat ");
    Check(tables.SatLongitudeList.size() <= satellites, "more positions than satellites");
    Check(tables.TpList.size() <= Count(text, "<transponder "), "more transponders than tags");
    const auto& keys = tables.SatKeyList;
    // A transponder that failed keeps the fields it got before the bad value.
    const size_t complete = tables.TpList.size() - (failed && !tables.TpList.empty() ? 1 : 0);
    for (size_t i = 0; i < complete; ++i) {
        const picon::Ttp& tp = tables.TpList[i];
        Check(std::find(keys.begin(), keys.end(), tp.SatKey) != keys.end(), "satellite in use");
        Check(fuzzcheck::IsWellFormedUtf8(tp.SatName), "satellite name is UTF-8");
        // The index behind FindTp must find every transponder read, the lowest one first.
        const int32_t found = tables.FindTp(tp.SatKey, tp.TpKey);
        Check(found >= 0 && static_cast<size_t>(found) < tables.TpList.size(), "FindTp");
        Check(tables.TpList[found].SatKey == tp.SatKey && tables.TpList[found].TpKey == tp.TpKey,
              "FindTp keys");
        Check(static_cast<size_t>(found) <= i, "FindTp lowest");
    }
    return 0;
}
