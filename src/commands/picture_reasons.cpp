/*
 * Turns a decoder's English complaint into Russian by searching its lower-cased text for known
 * fragments. The table is tried from the top, PNG chunk names come after it, and a text that
 * matches nothing is quoted inside a general phrase. Empty texts and texts with Cyrillic in them
 * come back unchanged.
 */
#include "commands/picture_reasons.h"

#include <array>

#include "commands/browser.h"

namespace picon {

namespace {

struct ReasonWords {
    std::string_view clue;     // a part of the decoder's text, lower-cased
    std::string_view russian;  // what the window says
    bool withOriginal;         // the decoder's text follows in parentheses
};

// The first clue found decides; the more particular clues come first.
constexpr std::array<ReasonWords, 22> kReasons = {{
    {"crc error", "повреждены данные (CRC)", false},
    {"truncated", "файл обрезан", false},
    {"premature end", "файл обрезан", false},
    {"not enough image data", "файл обрезан", false},
    {"read error", "файл обрезан", false},
    {"no such palette entry", "нет такой записи палитры", false},
    {"64 megapixels", "рисунок больше 64 мегапикселей", false},
    {"not enough memory", "не хватает памяти", false},
    {"insufficient memory", "не хватает памяти", false},
    {"out of memory", "не хватает памяти", false},
    {"size", "недопустимый размер рисунка", true},
    {"colour space", "цвета рисунка JPEG не переводятся в RGB", true},
    {"colour type", "неизвестный тип цвета PNG", true},
    {"trns", "нет данных о прозрачности", true},
    {"data check", "повреждены данные", true},
    {"invalid distance", "повреждены данные", true},
    {"invalid block", "повреждены данные", true},
    {"invalid code", "повреждены данные", true},
    {"corrupt", "повреждены данные", true},
    {"jpeg", "повреждена структура JPEG", true},
    {"marker", "повреждена структура JPEG", true},
    {"chunk", "повреждена структура PNG", true},
}};

bool HasCyrillic(std::string_view text) {
    // Cyrillic letters take the UTF-8 lead bytes 0xD0 to 0xD3.
    for (const char c : text) {
        // Where plain char is signed, the byte 0xD0 would compare as -48 and miss the range.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xD0 && byte <= 0xD3) return true;
    }
    return false;
}

// Strips all the stops and spaces at the end, so that "bad data. ." is quoted as "bad data" before
// the closing parenthesis.
std::string WithoutFinalStop(std::string_view text) {
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

std::string RussianReason(std::string_view reason) {
    // This also makes a second call harmless, since the phrases given below are Cyrillic
    // themselves.
    if (reason.empty() || HasCyrillic(reason)) return std::string(reason);
    const std::string lower = LowerCase(reason);
    const std::string original = WithoutFinalStop(reason);
    for (const ReasonWords& words : kReasons) {
        // The row order matters: "Corrupt JPEG data: premature end of data segment" also contains
        // "corrupt" and "jpeg", but "premature end" stands higher, so the answer is "файл обрезан"
        // without the original text.
        if (lower.find(words.clue) == std::string::npos) continue;
        std::string text(words.russian);
        if (words.withOriginal) text += " (" + original + ")";
        return text;
    }
    // PNG's other structural faults ("IHDR: out of place", "Invalid IHDR data").
    if (lower.find("ihdr") != std::string::npos || lower.find("idat") != std::string::npos ||
        lower.find("iend") != std::string::npos || lower.find("png") != std::string::npos)
        return "повреждена структура PNG (" + original + ")";
    return "рисунок не читается (" + original + ")";
}

}  // namespace picon
