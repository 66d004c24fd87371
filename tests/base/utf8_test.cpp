/*
 * Decodes a table of byte strings and compares each with its expected text: well-formed UTF-8
 * comes back unchanged, malformed bytes become U+FFFD.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace picon {
namespace {

TEST(DecodeUtf8, KeepsEveryCharacterAndMendsMalformedBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    const std::string bad = "\xEF\xBF\xBD";  // U+FFFD
    // The count is one replacement per malformed byte, not per sequence: E2 82 before "z" gives
    // two, the surrogate ED A0 80 three, and F4 90 80 80, which would be U+110000, four.
    const std::vector<Case> cases = {
        {"ASCII", "ORF 1 HD", "ORF 1 HD"},
        {"empty", "", ""},
        {"Cyrillic", "Первый канал", "Первый канал"},
        {"three bytes", "€ 5", "€ 5"},
        {"four bytes", "TV \xF0\x9F\x93\xBA", "TV \xF0\x9F\x93\xBA"},
        {"stray byte", "Пер\xFFвый", "Пер" + bad + "вый"},
        {"cut sequence at the end", "ab\xD0", "ab" + bad},
        {"cut sequence before ASCII", "\xE2\x82z", bad + bad + "z"},
        {"lone continuation", "\x80x", bad + "x"},
        {"overlong", "\xC0\xAF", bad + bad},
        {"overlong three bytes", "\xE0\x80\xAF", bad + bad + bad},
        {"surrogate", "\xED\xA0\x80", bad + bad + bad},
        {"above U+10FFFF", "\xF4\x90\x80\x80", bad + bad + bad + bad},
        {"Latin-1 text", "Caf\xE9", "Caf" + bad},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.text) << c.name;
}

}  // namespace
}  // namespace picon
