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

// Takes one fuzzer input as a name and checks properties that must hold for any bytes, not
// expected results. The UTF-8 and file keys are checked first, mainly by making a key from a key
// and expecting no change. The ASCII pieces are then expanded into readings, and these fill a tiny
// index that lookup, near keys, shorter forms and closeness are tested against. The last checks
// return to the raw name and the functions that cut parts from it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first call and kept for later inputs; being const, it is shared by them all.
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
        // Results are positions in this list: "x" is 0, the first reading 1, the last reading with
        // "0" added 2. For the single reading "abc" the keys are "x", "abc" and "abc0". A first
        // reading of "x" equals key 0 too, hence its exemption below.
        const picon::NameIndex index({"x", readings.front(), readings.back() + "0"});
        Check(index.Find(pieces) == 1 || readings.front() == "x", "the first reading is found");
        const std::vector<int32_t> all = index.FindAll(pieces, 3);
        Check(all.size() <= 3, "FindAll keeps to its limit");
        Check(readings.front() == "x" || (!all.empty() && all.front() == 1),
              "FindAll finds the first reading first");
        // For a one-character reading, substr gives just that character, so "ab" near "a" would
        // fail.
        for (const auto& [key, picon] : index.Near(readings.front(), 32)) {
            Check(key.substr(0, 2) == std::string_view(readings.front()).substr(0, 2),
                  "near keys begin as the reading does");
            Check(picon >= 0 && picon < 3, "near keys are the index's");
        }
        for (const std::string& form : picon::WithoutAddedWords(readings.front())) {
            Check(!form.empty() && form.size() < readings.front().size() &&
                      readings.front().find(form) != std::string::npos,
                  "a shorter form is a shorter part of the key");
        }
        const double closeness = picon::Closeness(readings.front(), readings.back());
        Check(closeness >= 0 && closeness <= 1, "closeness is between 0 and 1");
        Check(picon::Closeness(readings.front(), readings.front()) == 1,
              "a reading is as close as can be to itself");
        Check(index.Find(utf8) == -1 || utf8 == readings.front() || utf8 == "x" ||
                  utf8 == readings.back() + "0",
              "a key finds only its own file");
    }

    // Empty is allowed because nothing is shorter than an empty name; an unchanged non-empty name
    // fails.
    const std::string shorter = picon::WithoutQualityWord(name);
    Check(shorter.size() < size || shorter.empty(), "the name without its quality word is shorter");
    Check(name.find(shorter) != std::string_view::npos, "the shorter name is part of the name");

    const std::string unshifted = picon::WithoutTimeShift(name);
    Check(unshifted.size() < size || unshifted.empty(),
          "the name without its time shift is shorter");
    Check(name.find(unshifted) != std::string_view::npos, "the unshifted name is part of the name");
    // Words must keep the name's own bytes. Emptiness is tested separately because find succeeds
    // for an empty string.
    for (const std::string& word : picon::NameWords(name)) {
        Check(!word.empty() && name.find(word) != std::string_view::npos,
              "a word of the name is part of it");
    }
    return 0;
}
