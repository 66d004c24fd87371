#include "names/channel_names.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <climits>
#include <initializer_list>
#include <iterator>
#include <stdexcept>

namespace picon {

namespace {

// The readings picon packs use where ICU's Any-Latin gives a scholarly one (ж as z, щ as s)
// or only one of several in use. The last readings of й, е, з, ю and я are the loose ones
// some packs write ("detski", "premier", "illusion", "kluch", "multilandia"): as the index
// tries the readings in order and only those some file starts with, a loose reading serves
// only a name no closer reading matches.
const std::vector<CyrillicReading> kCyrillicReadings = {
    {U'й', {"j", "y", "i", ""}},
    {U'х', {"h", "kh", "x"}},
    {U'ц', {"c", "ts", "tz"}},
    {U'ы', {"y", "i"}},
    {U'щ', {"sch", "shch"}},
    {U'ё', {"e", "yo", "jo"}},
    {U'е', {"e", "ie"}},
    {U'ж', {"zh", "j"}},
    {U'з', {"z", "s"}},
    {U'ч', {"ch"}},
    {U'ш', {"sh"}},
    {U'ю', {"yu", "ju", "iu", "u"}},
    {U'я', {"ya", "ja", "ia", "a"}},
    {U'ъ', {""}},
    {U'ь', {""}},
    {U'э', {"e"}},
    {U'є', {"ye", "je", "e"}},
    {U'ї', {"yi", "ji", "i"}},
};

// Expects a folded letter, since the table lists lower case only. Null sends the caller to ICU's
// reading.
const CyrillicReading* FindCyrillic(char32_t letter) {
    for (const CyrillicReading& r : kCyrillicReadings) {
        if (r.letter == letter) return &r;
    }
    return nullptr;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAsciiKeyChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Characters a file name cannot hold on Windows, which the UTF-8 style therefore leaves out.
bool IsLeftOutOfFileNames(UChar32 c) {
    switch (c) {
        case '\\':
        case '/':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            return true;
        default:
            // ICU counts format characters and the line and paragraph separators as controls too.
            // A tab inside a name is removed, not turned into a space, so the words around it
            // join.
            return u_iscntrl(c) != 0;
    }
}

std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool HasAny(std::string_view text, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [text](std::string_view p) { return text.find(p) != text.npos; });
}

// Whether a letter of `first` is followed by one of `second` somewhere in `text`.
bool HasPairOf(std::string_view text, std::initializer_list<std::string_view> first,
               std::initializer_list<std::string_view> second) {
    for (std::string_view a : first) {
        for (size_t at = text.find(a); at != text.npos; at = text.find(a, at + 1)) {
            const std::string_view after = text.substr(at + a.size());
            for (std::string_view b : second) {
                if (after.substr(0, b.size()) == b) return true;
            }
        }
    }
    return false;
}

// Extends the last piece while it has a single choice, and otherwise opens a new one, so text
// after a branching letter is not glued to just one of its readings. "рай1" becomes {"ra"}, {"j",
// "y", "i"}, {"1"}.
void AppendFixed(AsciiPieces& pieces, std::string_view text) {
    if (text.empty()) return;
    if (pieces.empty() || pieces.back().size() != 1) pieces.push_back({std::string()});
    pieces.back().front() += text;
}

}  // namespace

std::span<const CyrillicReading> CyrillicReadings() { return kCyrillicReadings; }

struct NameKeys::Icu {
    // Points to ICU's shared instance, which ICU owns and which must not be deleted; the
    // transliterator below is owned here.
    const icu::Normalizer2* fold = nullptr;
    std::unique_ptr<icu::Transliterator> latin;

    icu::UnicodeString Fold(std::string_view text) const {
        // ASCII text is in the normal form once its capitals are lowered: no ASCII character
        // decomposes or folds to anything else. Most names are ASCII.
        if (IsAscii(text)) {
            std::string lowered(text);
            for (char& c : lowered) c = LowerAscii(c);
            return icu::UnicodeString::fromUTF8(
                icu::StringPiece(lowered.data(), static_cast<int32_t>(lowered.size())));
        }
        // ICU turns malformed UTF-8 into U+FFFD here, so bad bytes in a name do not stop the
        // parse.
        return Fold(icu::UnicodeString::fromUTF8(
            icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))));
    }
    icu::UnicodeString Fold(const icu::UnicodeString& source) const {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString folded = fold->normalize(source, status);
        // Normalising a valid string fails only when memory runs out.
        if (U_FAILURE(status)) throw std::bad_alloc();
        return folded;
    }
};

NameKeys::NameKeys() : icu_(std::make_unique<Icu>()) {
    UErrorCode status = U_ZERO_ERROR;
    icu_->fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU NFKC_Casefold: ") + u_errorName(status));
    }
    icu_->latin.reset(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !icu_->latin) {
        throw std::runtime_error(std::string("ICU Any-Latin; Latin-ASCII: ") + u_errorName(status));
    }
}

// Defined here because the unique_ptr needs the complete Icu type to destroy it, and the header
// only declares that type.
NameKeys::~NameKeys() = default;

// Drops no characters, so spaces stay in the key: "Das Erste" gives "das erste", which the UTF-8
// style can match but the ASCII style cannot.
std::string NameKeys::FileKey(std::string_view stem) const {
    // Most file names are ASCII, where the normal form only lowers the case.
    if (IsAscii(stem)) {
        std::string key(stem);
        for (char& c : key) c = LowerAscii(c);
        return key;
    }
    return Utf8(icu_->Fold(stem));
}

std::string NameKeys::Utf8Key(std::string_view name) const {
    const icu::UnicodeString folded = icu_->Fold(name);
    icu::UnicodeString kept;
    bool removed = false;
    for (int32_t i = 0; i < folded.length();) {
        const UChar32 c = folded.char32At(i);
        i += U16_LENGTH(c);
        if (IsLeftOutOfFileNames(c)) {
            removed = true;
        } else {
            kept.append(c);
        }
    }
    // A character left out may have stood between a letter and its accent: the rest is
    // brought to the normal form again. That makes nothing a file name cannot hold.
    if (removed) kept = icu_->Fold(kept);
    // Trimming comes after the removal because a dropped character can expose a blank: "News ?"
    // leaves "news " and then "news". Steps go by whole code points, and char32At on the second
    // half of a surrogate pair still returns the full character.
    int32_t begin = 0, end = kept.length();
    while (begin < end && u_isUWhiteSpace(kept.char32At(begin)))
        begin += U16_LENGTH(kept.char32At(begin));
    while (end > begin && u_isUWhiteSpace(kept.char32At(end - 1))) {
        end -= U16_LENGTH(kept.char32At(end - 1));
    }
    return Utf8(kept.tempSubStringBetween(begin, end));
}

AsciiPieces NameKeys::AsciiKey(std::string_view name) const { return Pieces(name, false, false); }

AsciiPieces NameKeys::RareAsciiKey(std::string_view name, RareReadings rare) const {
    // Most names hold neither; their bytes tell without the normal form.
    const bool loanwords = rare == RareReadings::UkrainianAndLoanwords &&
                           (HasPairOf(name, {"к", "К"}, {"с", "С"}) ||
                            HasPairOf(name, {"с", "С"}, {"е", "Е", "и", "И", "ы", "Ы", "я", "Я"}));
    const bool ukrainian =
        HasAny(name, {"і", "ї", "є", "ґ", "І", "Ї", "Є", "Ґ"}) && HasAny(name, {"и", "И"});
    if (!loanwords && !ukrainian) return {};
    return Pieces(name, ukrainian, loanwords);
}

AsciiPieces NameKeys::Pieces(std::string_view name, bool ukrainian, bool loanwords) const {
    const icu::UnicodeString folded = icu_->Fold(name);
    AsciiPieces pieces;
    for (int32_t i = 0; i < folded.length();) {
        const UChar32 c = folded.char32At(i);
        i += U16_LENGTH(c);
        if (loanwords && c == U'к' && i < folded.length() && folded.char32At(i) == U'с') {
            // The Latin x of loanwords that Russian spells кс.
            pieces.push_back({"ks", "x"});
            ++i;
            continue;
        }
        if (loanwords && c == U'с' && i < folded.length()) {
            // The Latin c that sounds s before e and i.
            const UChar32 next = folded.char32At(i);
            if (next == U'е' || next == U'и' || next == U'ы' || next == U'я') {
                pieces.push_back({"s", "c"});
                continue;
            }
        }
        if (ukrainian && c == U'и') {
            // Ukrainian и sounds as y; the Russian reading i comes after it here.
            pieces.push_back({"y", "i"});
            continue;
        }
        if (c < 0x80) {
            const char ascii = static_cast<char>(c);
            if (IsAsciiKeyChar(ascii)) {
                AppendFixed(pieces, std::string_view(&ascii, 1));
            } else if (ascii == '&') {
                AppendFixed(pieces, "and");
            } else if (ascii == '+') {
                AppendFixed(pieces, "plus");
            } else if (ascii == '*') {
                AppendFixed(pieces, "star");
            }
            continue;
        }
        if (const CyrillicReading* r = FindCyrillic(static_cast<char32_t>(c))) {
            if (r->readings.size() == 1) {
                AppendFixed(pieces, r->readings.front());
            } else {
                pieces.emplace_back(r->readings.begin(), r->readings.end());
            }
            continue;
        }
        auto [it, added] = latin_.try_emplace(static_cast<char32_t>(c));
        if (added) {
            icu::UnicodeString one(c);
            icu_->latin->transliterate(one);
            for (char ch : Utf8(one)) {
                ch = LowerAscii(ch);
                if (IsAsciiKeyChar(ch)) it->second += ch;
            }
        }
        AppendFixed(pieces, it->second);
    }
    return pieces;
}

// For "Das Erste HD" the last word starts at 10, the blank before it is skipped back to 9, and
// "Das Erste" is returned. Only one word is taken off, so "News UHD 4K" gives "News UHD". The cast
// to unsigned keeps UTF-8 bytes above 127 from passing for blanks.
std::string WithoutQualityWord(std::string_view name) {
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    size_t end = name.size();
    while (end > 0 && isBlank(name[end - 1])) --end;
    size_t start = end;
    while (start > 0 && !isBlank(name[start - 1])) --start;
    std::string word(name.substr(start, end - start));
    for (char& c : word) {
        c = LowerAscii(c);
    }
    if (word != "hd" && word != "sd" && word != "uhd" && word != "fhd" && word != "4k") return {};
    size_t rest = start;
    while (rest > 0 && isBlank(name[rest - 1])) --rest;
    size_t begin = 0;
    while (begin < rest && isBlank(name[begin])) ++begin;
    return std::string(name.substr(begin, rest - begin));
}

std::string WithoutLeadingNumber(std::string_view name) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0;
    while (i < name.size() && isBlank(name[i])) ++i;
    const size_t digits = i;
    while (i < name.size() && isDigit(name[i])) ++i;
    if (i == digits || i - digits > 2 || i == name.size() || !isBlank(name[i])) return {};
    while (i < name.size() && isBlank(name[i])) ++i;
    size_t end = name.size();
    while (end > i && static_cast<unsigned char>(name[end - 1]) <= 32) --end;
    return std::string(name.substr(i, end - i));
}

std::string LookAlikeKey(std::string_view name) {
    // Capitals and small letters apart: a small т or н looks like no Latin letter.
    static constexpr std::pair<char32_t, char> kTwins[] = {
        {U'А', 'a'}, {U'В', 'b'}, {U'Е', 'e'}, {U'К', 'k'}, {U'М', 'm'}, {U'Н', 'h'}, {U'О', 'o'},
        {U'Р', 'p'}, {U'С', 'c'}, {U'Т', 't'}, {U'У', 'y'}, {U'Х', 'x'}, {U'а', 'a'}, {U'е', 'e'},
        {U'к', 'k'}, {U'о', 'o'}, {U'р', 'p'}, {U'с', 'c'}, {U'у', 'y'}, {U'х', 'x'},
    };
    std::string key;
    bool latin = false, cyrillic = false;
    for (size_t i = 0; i < name.size();) {
        const auto b = static_cast<unsigned char>(name[i]);
        if (b < 0x80) {
            const char c = LowerAscii(name[i]);
            if (IsAsciiKeyChar(c)) {
                key += c;
                latin = latin || (c >= 'a' && c <= 'z');
            } else if (c == '&') {
                key += "and";
            } else if (c == '+') {
                key += "plus";
            } else if (c == '*') {
                key += "star";
            }
            ++i;
            continue;
        }
        // Two-byte UTF-8 only: the Cyrillic letters with twins all are.
        if ((b & 0xE0) != 0xC0 || i + 1 >= name.size()) return {};
        const auto b2 = static_cast<unsigned char>(name[i + 1]);
        const char32_t letter = (static_cast<char32_t>(b & 0x1F) << 6) | (b2 & 0x3F);
        const auto twin = std::find_if(std::begin(kTwins), std::end(kTwins),
                                       [letter](const auto& t) { return t.first == letter; });
        if (twin == std::end(kTwins)) return {};
        key += twin->second;
        cyrillic = true;
        i += 2;
    }
    return latin && cyrillic ? key : std::string();
}

std::string WithoutTimeShift(std::string_view name) {
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t end = name.size();
    while (end > 0 && isBlank(name[end - 1])) --end;
    if (end == 0 || name[end - 1] != ')') return {};
    size_t i = end - 1;
    size_t digits = 0;
    while (i > 0 && isDigit(name[i - 1])) --i, ++digits;
    if (digits == 0 || digits > 2 || i < 2) return {};
    if (name[i - 1] != '+' && name[i - 1] != '-') return {};
    if (name[i - 2] != '(') return {};
    size_t rest = i - 2;
    while (rest > 0 && isBlank(name[rest - 1])) --rest;
    size_t begin = 0;
    while (begin < rest && isBlank(name[begin])) ++begin;
    return std::string(name.substr(begin, rest - begin));
}

namespace {

// The words picon names add to a channel's name or leave out of it, in their first ASCII
// reading: ТВ reads as tv, Телеканал as telekanal, Радио as radio.
constexpr std::string_view kFillerWords[] = {"tv", "telekanal", "kanal", "channel", "radio",
                                             "hd", "sd",        "uhd",   "fhd",     "4k"};
// Regions a package adds to the name of a national channel's regional copy.
constexpr std::string_view kRegionWords[] = {"moskva", "spb",    "peterburg",     "sibir", "ural",
                                             "evropa", "europe", "international", "int"};
// Numbers written as words, cardinal and ordinal, Russian and English.
struct NumberWord {
    std::string_view word;
    std::string_view digits;
};
constexpr NumberWord kNumberWords[] = {
    {"odin", "1"},    {"odna", "1"},       {"pervyj", "1"},  {"pervaya", "1"}, {"one", "1"},
    {"first", "1"},   {"dva", "2"},        {"dve", "2"},     {"vtoroj", "2"},  {"vtoraya", "2"},
    {"two", "2"},     {"tri", "3"},        {"tretij", "3"},  {"tretya", "3"},  {"three", "3"},
    {"chetyre", "4"}, {"chetvertyj", "4"}, {"four", "4"},    {"pyat", "5"},    {"pyatyj", "5"},
    {"five", "5"},    {"shest", "6"},      {"shestoj", "6"}, {"six", "6"},     {"sem", "7"},
    {"sedmoj", "7"},  {"seven", "7"},      {"vosem", "8"},   {"vosmoj", "8"},  {"eight", "8"},
    {"devyat", "9"},  {"devyatyj", "9"},   {"nine", "9"},    {"desyat", "10"}, {"desyatyj", "10"},
    {"ten", "10"},
};

// Whether `word` starts or ends `text` and leaves something of it; the first or last letter
// alone rules out nearly every word, and every key of a folder is tried with every word.
bool StartsWithWord(std::string_view text, std::string_view word) {
    return text.size() > word.size() && text.front() == word.front() &&
           text.substr(0, word.size()) == word;
}

bool EndsWithWord(std::string_view text, std::string_view word) {
    return text.size() > word.size() && text.back() == word.back() &&
           text.substr(text.size() - word.size()) == word;
}

}  // namespace

NameWordClass ClassifyNameWord(std::string_view reading) {
    for (std::string_view w : kFillerWords) {
        if (reading == w) return {NameWordKind::Filler, {}};
    }
    for (std::string_view w : kRegionWords) {
        if (reading == w) return {NameWordKind::Region, {}};
    }
    for (const NumberWord& n : kNumberWords) {
        if (reading == n.word) return {NameWordKind::Number, n.digits};
    }
    return {};
}

std::vector<std::string> NameWords(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) words.push_back(std::move(word));
        word.clear();
    };
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || IsAsciiKeyChar(LowerAscii(c))) {
            word += c;
        } else {
            flush();
            if (c == '+' || c == '&' || c == '*') words.emplace_back(1, c);
        }
    }
    flush();
    return words;
}

namespace {

// One filler or region word taken off either end of `rest`, the last one first; the word, and
// whether it was at the end, or an empty word when `rest` has none.
std::pair<std::string_view, bool> TakeAddedWord(std::string_view& rest) {
    for (const std::span<const std::string_view> list :
         {std::span<const std::string_view>(kFillerWords),
          std::span<const std::string_view>(kRegionWords)}) {
        for (std::string_view w : list) {
            if (EndsWithWord(rest, w)) {
                rest.remove_suffix(w.size());
                return {w, true};
            }
            if (StartsWithWord(rest, w)) {
                rest.remove_prefix(w.size());
                return {w, false};
            }
        }
    }
    return {};
}

}  // namespace

std::vector<std::string> WithoutAddedWords(std::string_view key) {
    std::vector<std::string> forms;
    std::string_view rest = key;
    while (!TakeAddedWord(rest).first.empty()) forms.emplace_back(rest);
    return forms;
}

std::vector<std::string> AddedWords(std::string_view key, std::string_view form) {
    auto shown = [](std::string_view word) {
        std::string text(word);
        const bool capitals = word.size() <= 3 && word != "int";
        for (size_t i = 0; i < text.size(); ++i) {
            if ((capitals || i == 0) && text[i] >= 'a' && text[i] <= 'z') text[i] -= 'a' - 'A';
        }
        return text;
    };
    // As WithoutAddedWords takes them off, noting each.
    std::vector<std::string> before, after;
    std::string_view rest = key;
    while (rest.size() > form.size()) {
        const auto [word, atEnd] = TakeAddedWord(rest);
        if (word.empty()) break;
        if (atEnd) {
            after.insert(after.begin(), shown(word));
        } else {
            before.push_back(shown(word));
        }
    }
    if (rest != form) return {};
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

double Closeness(std::string_view a, std::string_view b) {
    const size_t longer = std::max(a.size(), b.size());
    if (longer == 0) return 1;
    // What both begin or end with changes no edit distance; names alike mostly differ in a
    // few letters inside.
    while (!a.empty() && !b.empty() && a.front() == b.front()) {
        a.remove_prefix(1);
        b.remove_prefix(1);
    }
    while (!a.empty() && !b.empty() && a.back() == b.back()) {
        a.remove_suffix(1);
        b.remove_suffix(1);
    }
    // One row of the edit-distance table at a time, on the stack for names of common length.
    constexpr size_t kOnStack = 64;
    std::array<size_t, kOnStack + 1> stackRow;
    std::vector<size_t> heapRow;
    if (b.size() > kOnStack) heapRow.resize(b.size() + 1);
    const std::span<size_t> row = b.size() > kOnStack
                                      ? std::span<size_t>(heapRow)
                                      : std::span<size_t>(stackRow.data(), b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] =
                std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return 1.0 - static_cast<double>(row[b.size()]) / static_cast<double>(longer);
}

void AppendPieces(AsciiPieces& pieces, const AsciiPieces& more) {
    for (const std::vector<std::string>& piece : more) {
        if (piece.size() == 1) {
            AppendFixed(pieces, piece.front());
        } else {
            pieces.push_back(piece);
        }
    }
}

// Starts from one empty text and multiplies it by the choices of each piece: {"ra"}, {"j", "y",
// "i"} gives raj, ray, rai. The limit applies after each piece, which bounds the intermediate
// lists too; with a limit of 2 only raj and ray go on.
std::vector<std::string> AllReadings(const AsciiPieces& pieces, size_t limit) {
    std::vector<std::string> readings{std::string()};
    for (const std::vector<std::string>& piece : pieces) {
        std::vector<std::string> next;
        for (const std::string& head : readings) {
            for (const std::string& choice : piece) {
                if (next.size() == limit) break;
                next.push_back(head + choice);
            }
        }
        readings = std::move(next);
    }
    return readings;
}

}  // namespace picon
