/*
 * Checks the conversion of text to a 32-bit integer in two forms over the same rules: TryStrToInt
 * returns an empty optional for text that is no integer, while StrToInt throws a PiconError
 * quoting it.
 */
#include "import/text_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/picon_error.h"

namespace picon {
namespace {

TEST(StrToInt, DecimalAndHexadecimalForms) {
    struct Case {
        std::string text;
        int32_t value;
    };
    // Blanks may lead, then a sign, then "$", "x" or "0x" for hexadecimal. The sign applies to the
    // hexadecimal value, so "-$80000000" just fits as INT32_MIN.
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
    // Hexadecimal is a magnitude, not a bit pattern: "$80000000" is 2147483648, one above
    // INT32_MAX, and "$FFFFFFFF" is not -1. A leading tab or a trailing blank is refused.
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
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const PiconError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
        }
    }
}

TEST(StrToInt, ErrorTextQuotesAMalformedValueAsUtf8) {
    try {
        // 0xFF can never occur in UTF-8 and becomes U+FFFD (EF BF BD), while the valid pair D0 9F
        // after it is kept.
        StrToInt("1\xFF\xD0\x9F");
        ADD_FAILURE() << "no error";
    } catch (const PiconError& e) {
        EXPECT_EQ(std::string(e.what()), "'1\xEF\xBF\xBD\xD0\x9F' is not a valid integer value");
    }
}

}  // namespace
}  // namespace picon
