#pragma once
// Keys that join a channel's name to a picon file named by channel name, in the two styles
// the public "service name" picon packs use:
// - ASCII: the name read in Latin letters, lower case, "&" as "and", "+" as "plus", "*" as
//   "star", every character but a-z and 0-9 dropped ("Das Erste HD" -> daserstehd);
// - UTF-8: the name without \ / : * ? " < > | and control characters, trimmed and lower-cased
//   ("Первый канал" -> первый канал).
// Both sides are brought to one Unicode normal form with case folding (NFKC_Casefold), so a
// file name written decomposed matches a name written composed.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace picon {

// A Cyrillic letter that picon packs write in Latin in more than one way, the first reading
// being the most common. Letters not listed are read as ICU's Any-Latin reads them.
struct CyrillicReading {
    char32_t letter;  // the lower-case letter
    std::vector<std::string_view> readings;
};
std::span<const CyrillicReading> CyrillicReadings();

// One reading of a name in ASCII style, as a chain of pieces: a letter with several common
// readings is a piece with several choices, and every reading of the name takes one choice
// of each piece.
using AsciiPieces = std::vector<std::vector<std::string>>;

// The name without a trailing quality word (HD, SD, UHD, FHD, 4K, in any case, separated by a
// blank), trimmed; empty when the name ends in no such word or is nothing else.
std::string WithoutQualityWord(std::string_view name);

// The name without a leading multiplex number, one or two digits and a blank, that lists
// numbering the channels of a package put before each name ("02 РОССИЯ-1" -> "РОССИЯ-1"),
// trimmed; empty when the name starts with no such number or is nothing else.
std::string WithoutLeadingNumber(std::string_view name);

// The name with its Cyrillic letters read as the Latin letters they look like, in the ASCII
// style ("ТНТ Music" -> thtmusic): a file made from a name copied as if it were all Latin.
// Only for a name that mixes Latin letters with Cyrillic ones that all have a Latin twin
// (capitals А В Е К М Н О Р С Т У Х, small а е к о р с у х); empty otherwise.
std::string LookAlikeKey(std::string_view name);

// The name without a trailing time-shift mark in parentheses ("Первый канал (+2)",
// "Россия 1 (-1)": one or two digits after the sign), trimmed; empty when the name ends in no
// such mark or is nothing else. A bare "+1" is left alone: in "Tiny Pop+1" it is part of the
// name of a channel of its own.
std::string WithoutTimeShift(std::string_view name);

// What a word of a channel's name is to the suggestions, judged by its first ASCII reading:
// words picon names add or leave out (TV, Телеканал, Канал, Radio, HD...), a number written
// as a word (the digits it stands for), a region (Москва, Сибирь, International...).
enum class NameWordKind : uint8_t { Plain, Filler, Number, Region };
struct NameWordClass {
    NameWordKind kind = NameWordKind::Plain;
    std::string_view digits;  // with Number
};
NameWordClass ClassifyNameWord(std::string_view reading);

// The words of a name for the suggestions: runs of letters and digits (any byte beyond ASCII
// counts as a letter), with "+", "&" and "*" words of their own, as the ASCII style reads them.
std::vector<std::string> NameWords(std::string_view name);

// The shorter forms of an ASCII key that picon names make by adding a filler or a region word
// at either end ("zharatv" -> zhara, "telekanalzvezda" -> zvezda, "karuselint" -> karusel),
// each step once, the shortest last; never the empty form.
std::vector<std::string> WithoutAddedWords(std::string_view key);

// The words `key` adds to `form`, one of its shorter forms, in the order of the key, each as a
// user reads it ("tvzvezdahd", "zvezda" -> TV, HD; "stsinternational" -> International);
// empty when `form` is none of them.
std::vector<std::string> AddedWords(std::string_view key, std::string_view form);

// How close two readings are: 1 less their edit distance (insertions, deletions, changes of
// one character) over the longer one's length; 1 for two empty ones.
double Closeness(std::string_view a, std::string_view b);

// `more` appended to `pieces`, a fixed text joining the fixed text before it.
void AppendPieces(AsciiPieces& pieces, const AsciiPieces& more);

// Readings of Cyrillic letters fewer packs use, tried only after the common ones.
enum class RareReadings : uint8_t {
    // и as y, then i, in a Ukrainian name, one with і, ї, є or ґ ("Ми-Україна" -> myukraina).
    Ukrainian,
    // Those and the Latin letters of loanwords, кс as x ("Киномикс" -> kinomix) and с as c
    // before е, и, ы or я ("Синема" -> cinema): also the letters of other channels' names, so
    // for the suggestions only.
    UkrainianAndLoanwords,
};

// Makes the keys. Holds ICU's transliterator and remembers how it read each character, so
// one maker serves a whole parse; not for use by two threads at once.
class NameKeys {
public:
    NameKeys();
    ~NameKeys();
    NameKeys(const NameKeys&) = delete;
    NameKeys& operator=(const NameKeys&) = delete;

    // The key of a picon file: its name without the extension, in the common normal form.
    std::string FileKey(std::string_view stem) const;
    // The channel name in UTF-8 style, in the common normal form; empty when nothing is left.
    std::string Utf8Key(std::string_view name) const;
    // The channel name in ASCII style, every common reading of it.
    AsciiPieces AsciiKey(std::string_view name) const;
    // The channel name in ASCII style with readings fewer packs use besides the common ones,
    // those of `rare`. Empty when the name has none of them, so that nothing the common
    // readings tried is tried again.
    AsciiPieces RareAsciiKey(std::string_view name, RareReadings rare) const;

private:
    AsciiPieces Pieces(std::string_view name, bool ukrainian, bool loanwords) const;

    struct Icu;
    std::unique_ptr<Icu> icu_;
    mutable std::unordered_map<char32_t, std::string> latin_;  // ICU's reading of a character
};

// The readings of `pieces` as whole texts, in the order of the choices; at most `limit`.
std::vector<std::string> AllReadings(const AsciiPieces& pieces, size_t limit = 1000);

// The file keys of a picon folder, searchable by key and by any reading of AsciiPieces.
class NameIndex {
public:
    // keys[i] is the key of picon i; of several picons with one key the first counts.
    explicit NameIndex(std::vector<std::string> keys);
    // keys[i] is a key of picon picons[i]; a picon may have several.
    NameIndex(std::vector<std::string> keys, const std::vector<int32_t>& picons);

    // The picon whose key is `key`, or -1.
    int32_t Find(std::string_view key) const;
    // The picon whose key is one reading of `pieces`, trying the choices in order, or -1.
    // `steps`, when given, counts the prefixes tried: at most the pieces' choices times the
    // beginnings of keys, however many readings the name has.
    int32_t Find(const AsciiPieces& pieces, size_t* steps = nullptr) const;
    // Every picon whose key is one reading of `pieces`, in the order of the readings; at most
    // `limit`, each once.
    std::vector<int32_t> FindAll(const AsciiPieces& pieces, size_t limit,
                                 size_t* steps = nullptr) const;
    // The picons whose keys share the longest beginning with `reading`, two characters at
    // least, widened to a shorter beginning while they are fewer than a handful; none when more
    // than `most` share it. Each with its key, in key order.
    std::vector<std::pair<std::string_view, int32_t>> Near(std::string_view reading,
                                                           size_t most) const;

private:
    using Range = std::pair<size_t, size_t>;
    // Calls `atEnd(range, length)` with the keys that begin as a whole reading of `pieces`,
    // and the reading's length, for every such beginning in the order of the readings, each
    // once, until it returns true.
    template <typename AtEnd>
    void Walk(const AsciiPieces& pieces, size_t* steps, AtEnd atEnd) const;
    // The part of `range` whose keys go on with `more` after their first `at` characters;
    // those of `range` all share these.
    Range Narrow(Range range, size_t at, std::string_view more) const;

    std::vector<std::pair<std::string, int32_t>> entries_;  // sorted by key, then picon
};

}  // namespace picon
