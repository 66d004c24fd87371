/*
 * Turns attribute text into 32-bit integers in one pass over blanks, sign, base prefix and digits,
 * and words the error for text that fails. TryStrToInt does the work and StrToInt only adds the
 * exception.
 */
#include "import/text_convert.h"

#include "base/picon_error.h"
#include "base/utf8.h"

namespace picon {

namespace {

int DigitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d;
}

}  // namespace

std::optional<int32_t> TryStrToInt(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Text that is empty or blank, or ends after a sign or prefix such as "-" or "0x", stops here
    // instead of becoming 0.
    if (i == n) return std::nullopt;
    // The negative side reaches one further: "-2147483648" converts, "2147483648" does not.
    const int64_t limit = negative ? int64_t{INT32_MAX} + 1 : int64_t{INT32_MAX};
    int64_t value = 0;
    for (; i < n; ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0) return std::nullopt;
        // The limit is checked after every digit, so value is at most 2^31 before this step and
        // the product fits easily in 64 bits, however long the text.
        value = value * base + d;
        if (value > limit) return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

std::string InvalidIntegerText(std::string_view text) {
    // The value is quoted as UTF-8 text: a malformed byte in an export must not make the
    // message itself unreadable in the window or on the command line.
    std::string message = "'";
    message += DecodeUtf8(text);
    message += "' is not a valid integer value";
    return message;
}

int32_t StrToInt(std::string_view text) {
    const std::optional<int32_t> value = TryStrToInt(text);
    if (!value) throw PiconError(InvalidIntegerText(text));
    return *value;
}

}  // namespace picon
