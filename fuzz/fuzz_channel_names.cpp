// Channel names come from the receiver's export and picon file names from packs found on the
// internet: the name keys must take any bytes, give keys a file name can hold, and find a
// file by the first reading of a name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "names/channel_names.h"
#include "utf8_check.h"

using fuzzcheck::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const picon::NameKeys keys;
    const std::string_view name(reinterpret_cast<const char*>(data), size);

    const std::string utf8 = keys.Utf8Key(name);
    Check(fuzzcheck::IsWellFormedUtf8(utf8), "UTF-8 key is well-formed UTF-8");
    Check(utf8.find_first_of("\\/:*?\"<>|\t\n\r") == std::string::npos,
          "UTF-8 key holds no character a file name cannot");
    Check(utf8.empty() || (utf8.front() != ' ' && utf8.back() != ' '), "UTF-8 key is trimmed");
    Check(keys.Utf8Key(utf8) == utf8, "UTF-8 key of a UTF-8 key is itself");

    const std::string file = keys.FileKey(name);
    Check(keys.FileKey(file) == file, "file key of a file key is itself");

    const picon::AsciiPieces pieces = keys.AsciiKey(name);
    const std::vector<std::string> readings = picon::AllReadings(pieces, 16);
    for (const std::string& reading : readings) {
        for (char c : reading) {
            Check((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'), "ASCII key is a-z and 0-9");
        }
    }
    if (!readings.empty() && !readings.front().empty()) {
        const picon::NameIndex index({"x", readings.front(), readings.back() + "0"});
        Check(index.Find(pieces) == 1 || readings.front() == "x", "the first reading is found");
        Check(index.Find(utf8) == -1 || utf8 == readings.front() || utf8 == "x" ||
                  utf8 == readings.back() + "0",
              "a key finds only its own file");
    }

    const std::string shorter = picon::WithoutQualityWord(name);
    Check(shorter.size() < size || shorter.empty(), "the name without its quality word is shorter");
    Check(name.find(shorter) != std::string_view::npos, "the shorter name is part of the name");
    return 0;
}
