/*
 * Checks how text becomes integers and well-formed UTF-8. TryStrToInt reports a bad text by an
 * empty optional and StrToInt by a PiconError, so both are run over the same cases. The error text
 * quotes its input with malformed bytes mended in the way the DecodeUtf8 cases spell out.
 */
#include "import/text_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/parse_tables.h"

namespace picon {
namespace {

TEST(StrToInt, DecimalAndHexadecimalForms) {
    struct Case {
        std::string text;
        int32_t value;
    };
    // Blanks may lead, then one sign, then a hexadecimal mark. The sign counts in the range check:
    // -$80000000 is the lowest int32_t, while $80000000 is refused below.
    const std::vector<Case> cases = {
        {"0", 0},
        {"42", 42},
        {"007", 7},
        {"   42", 42},
        {"+7", 7},
        {"-7", -7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"$1F", 31},
        {"$1f", 31},
        {"x1F", 31},
        {"X1f", 31},
        {"0x10", 16},
        {"0X10", 16},
        {"-$10", -16},
        {" +0x7FFFFFFF", INT32_MAX},
        {"-$80000000", INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TryStrToInt(c.text), c.value) << c.text;
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    }
}

TEST(StrToInt, TextsThatAreNoIntegerGiveTheErrorText) {
    // Hexadecimal values do not wrap, so $FFFFFFFF is an error and not -1. A trailing blank, a
    // blank after the sign and a leading tab are refused, unlike leading blanks.
    const std::vector<std::string> cases = {
        "",           " ",           "+",
        "-",          "$",           "0x",
        "12a",        "1 ",          "- 1",
        "1.5",        "\t1",         "1e3",
        "2147483648", "-2147483649", "$80000000",
        "$FFFFFFFF",  "0x1FFFFFFFF", "99999999999999999999",
        "$G",         "0b1",         "--1",
    };
    for (const std::string& text : cases) {
        EXPECT_FALSE(TryStrToInt(text).has_value()) << text;
        try {
            StrToInt(text);
            // ADD_FAILURE does not leave the function, so the remaining texts are still tried.
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const PiconError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
        }
    }
}

TEST(StrToInt, ErrorTextQuotesAMalformedValueAsUtf8) {
    try {
        StrToInt("1\xFF\xD0\x9F");
        ADD_FAILURE() << "no error";
    } catch (const PiconError& e) {
        EXPECT_EQ(std::string(e.what()), "'1\xEF\xBF\xBD\xD0\x9F' is not a valid integer value");
    }
}

TEST(DecodeUtf8, KeepsEveryCharacterAndMendsMalformedBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    const std::string bad = "\xEF\xBF\xBD";  // U+FFFD
    // One U+FFFD stands for each malformed byte, not for each broken sequence: E2 82 before z
    // gives two. A hex escape swallows the hex digits that follow it, so a new case may have to
    // split its literal there.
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
