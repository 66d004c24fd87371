/*
 * Translates between a Choice and its tab-separated line. Escaping keeps tabs and line breaks
 * inside a field out of the raw line, so the reader can split at tabs first and unescape each text
 * field afterwards. ParseChoiceLine stops at the first problem, when `choice` may already be
 * partly filled, so its content counts only if the returned text is empty.
 */
#include "choices/choice_line.h"

#include <charconv>
#include <system_error>
#include <vector>

namespace picon {

namespace {

constexpr std::string_view kNone = "none";
constexpr size_t kFieldCount = 8;

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Undoes Escape and refuses whatever Escape cannot have written: a backslash at the very end or
// before another character. On false, `out` holds the part decoded so far.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

// from_chars skips no leading space, takes no plus sign and reports a number too large for 32
// bits; the check of `ptr` refuses trailing text, so "12a" stops at the 'a' and fails.
bool ReadInt(std::string_view text, int32_t& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Gives one field more than there are tabs, empty ones included, so a line without a polarization
// still has its eight fields. The views point into `line`.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

}  // namespace

std::string Quoted(std::string_view text) {
    constexpr size_t kLongest = 80;
    if (text.size() <= kLongest) return std::string(text);
    // The limit is in bytes, and text[80] is the first byte cut off. While that is a continuation
    // byte the cut moves back: a two-byte letter at 79 and 80 is left out whole.
    size_t end = kLongest;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "…";
}

std::string FormatChoiceLine(const Choice& c) {
    std::string line =
        std::to_string(c.Keys.Position) + '\t' + std::to_string(c.Keys.Frequency) + '\t';
    // A polarization of 0 leaves the field empty, and ParseChoiceLine reads an empty field back as
    // 0.
    if (c.Keys.Polarization != 0) line += Escape(std::string_view(&c.Keys.Polarization, 1));
    line += '\t' + std::to_string(c.Keys.Sid) + '\t' + std::to_string(c.Keys.Tsid) + '\t' +
            std::to_string(c.Keys.Onid) + '\t' + Escape(c.Name) + '\t';
    line += c.Picon ? Escape(*c.Picon) : std::string(kNone);
    return line;
}

std::string ParseChoiceLine(std::string_view line, Choice& choice) {
    const std::vector<std::string_view> f = SplitTabs(line);
    if (f.size() != kFieldCount) {
        return "нужно " + std::to_string(kFieldCount) + " полей через табуляцию, а их " +
               std::to_string(f.size());
    }
    struct Number {
        std::string_view text;
        int32_t* value;
        const char* name;
    };
    const Number numbers[] = {{f[0], &choice.Keys.Position, "позиция"},
                              {f[1], &choice.Keys.Frequency, "частота"},
                              {f[3], &choice.Keys.Sid, "sid"},
                              {f[4], &choice.Keys.Tsid, "tsid"},
                              {f[5], &choice.Keys.Onid, "onid"}};
    for (const Number& n : numbers) {
        if (!ReadInt(n.text, *n.value)) {
            return std::string(n.name) + " не число: \"" + Quoted(n.text) + "\"";
        }
    }
    std::string polarization;
    // The length is checked after unescaping, since one escaped character takes two in the line.
    if (!Unescape(f[2], polarization) || polarization.size() > 1) {
        return "поляризация не одна буква: \"" + Quoted(f[2]) + "\"";
    }
    choice.Keys.Polarization = polarization.empty() ? 0 : polarization[0];
    if (!Unescape(f[6], choice.Name)) return "неверный знак после \\ в имени канала";
    if (f[7] == kNone) {
        choice.Picon.reset();
        return {};
    }
    std::string picon;
    if (!Unescape(f[7], picon)) return "неверный знак после \\ в пути пикона";
    // An empty field is damage, not a removal: only the word kNone takes a picon away.
    if (picon.empty()) return "пустой путь пикона";
    choice.Picon = std::move(picon);
    return {};
}

}  // namespace picon
