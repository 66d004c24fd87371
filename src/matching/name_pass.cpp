#include "matching/name_pass.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "matching/duplicate_notes.h"
#include "names/channel_names.h"

namespace picon {

namespace {

// A file of the ASCII style holds nothing but a-z and 0-9; a one-word Latin name is then
// both styles at once, and counts as ASCII.
bool IsAsciiStyle(std::string_view key) {
    for (char c : key) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Which readings of a name a search tries: the common ones in both styles, or, once those
// found nothing in any form of the name, the ones fewer packs use.
enum class Readings : uint8_t { Common, Rare };

// The picon named by `name`: in either style, UTF-8 first as the closer of the two; or by
// the rare ASCII readings, then with its Cyrillic letters read as their Latin twins.
int32_t FindByName(const NameKeys& keys, const NameIndex& index, std::string_view name,
                   Readings readings) {
    if (readings == Readings::Common) {
        const int32_t j = index.Find(keys.Utf8Key(name));
        return j >= 0 ? j : index.Find(keys.AsciiKey(name));
    }
    const AsciiPieces rare = keys.RareAsciiKey(name, RareReadings::Ukrainian);
    const int32_t j = rare.empty() ? -1 : index.Find(rare);
    return j >= 0 ? j : index.Find(LookAlikeKey(name));
}

// The picon named by `name` without its trailing quality word, noted in `how`; or -1.
int32_t FindWithoutQuality(const NameKeys& keys, const NameIndex& index, std::string_view name,
                           Readings readings, PiconHow& how) {
    const std::string shorter = WithoutQualityWord(name);
    if (shorter.empty()) return -1;
    const int32_t found = FindByName(keys, index, shorter, readings);
    how.WithoutQuality = found >= 0;
    return found;
}

// The picon of `name`, whole or without its quality word; failing that, of the name without a
// trailing time-shift mark ("(+2)"), whole or without its quality word. Noted in `how`.
int32_t FindInForms(const NameKeys& keys, const NameIndex& index, std::string_view name,
                    Readings readings, PiconHow& how) {
    int32_t found = FindByName(keys, index, name, readings);
    if (found < 0) found = FindWithoutQuality(keys, index, name, readings, how);
    if (found < 0) {
        // A time-shifted copy of a channel shows the channel's own picon.
        const std::string unshifted = WithoutTimeShift(name);
        if (!unshifted.empty()) {
            found = FindByName(keys, index, unshifted, readings);
            if (found < 0) found = FindWithoutQuality(keys, index, unshifted, readings, how);
            how.WithoutTimeShift = found >= 0;
        }
    }
    return found;
}

std::string FirstReading(const AsciiPieces& pieces) {
    const std::vector<std::string> first = AllReadings(pieces, 1);
    return first.empty() ? std::string() : first.front();
}

// The name without its leading multiplex number, when what is left names more than the
// words picon names add: in "5 канал" the number is the name. Empty otherwise.
std::string WithoutMultiplexNumber(const NameKeys& keys, std::string_view name) {
    std::string rest = WithoutLeadingNumber(name);
    for (const std::string& word : NameWords(rest)) {
        const std::string reading = FirstReading(keys.AsciiKey(word));
        if (!reading.empty() && ClassifyNameWord(reading).kind != NameWordKind::Filler) {
            return rest;
        }
    }
    return {};
}

// The picon of the channel named `name` by the rules in their order, each tried only when
// those before it found nothing, so that a closer reading always wins: the forms of the whole
// name, then of the name without a leading multiplex number, in the common readings; then
// both again in the rare ones. Noted in `how`; or -1.
int32_t FindPicon(const NameKeys& keys, const NameIndex& index, std::string_view name,
                  PiconHow& how) {
    std::string numberless;
    bool numberRead = false;
    for (const Readings readings : {Readings::Common, Readings::Rare}) {
        int32_t found = FindInForms(keys, index, name, readings, how);
        if (found < 0 && !numberRead) {
            numberless = WithoutMultiplexNumber(keys, name);
            numberRead = true;
        }
        if (found < 0 && !numberless.empty()) {
            found = FindInForms(keys, index, numberless, readings, how);
            how.WithoutNumber = found >= 0;
        }
        if (found >= 0) return found;
    }
    return -1;
}

// A word of a channel's name with its readings and what it is to the suggestions.
struct Word {
    AsciiPieces pieces;
    std::string reading;  // the first
    NameWordClass kind;
};

// The names the suggestions try for a channel: the whole name, then without the filler words,
// with numbers as digits, without region words, each with the changes before it.
std::vector<AsciiPieces> NameForms(const std::vector<Word>& words) {
    bool fillers = false, numbers = false, regions = false;
    for (const Word& w : words) {
        fillers = fillers || w.kind.kind == NameWordKind::Filler;
        numbers = numbers || w.kind.kind == NameWordKind::Number;
        regions = regions || w.kind.kind == NameWordKind::Region;
    }
    std::vector<AsciiPieces> forms;
    auto add = [&](bool dropFillers, bool digits, bool dropRegions) {
        AsciiPieces pieces;
        for (const Word& w : words) {
            if (dropFillers && w.kind.kind == NameWordKind::Filler) continue;
            if (dropRegions && w.kind.kind == NameWordKind::Region) continue;
            if (digits && w.kind.kind == NameWordKind::Number) {
                AppendPieces(pieces, {{std::string(w.kind.digits)}});
            } else {
                AppendPieces(pieces, w.pieces);
            }
        }
        if (!pieces.empty()) forms.push_back(std::move(pieces));
    };
    add(false, false, false);
    if (fillers) add(true, false, false);
    if (numbers) {
        add(false, true, false);
        if (fillers) add(true, true, false);
    }
    if (regions) {
        add(true, false, true);
        if (numbers) add(true, true, true);
    }
    return forms;
}

// Finds the suggestions of the channels the pass left without a picon.
class Suggester {
public:
    // `fileKeys` are the keys of the picons, `asciiStyle` says which hold nothing but a-z and
    // 0-9; the suggester reads them before they go into the pass's index.
    Suggester(const NameKeys& keys, const std::vector<std::string>& fileKeys,
              const std::vector<bool>& asciiStyle)
        : keys_(keys) {
        std::vector<std::string> forms;
        std::vector<int32_t> picons;
        readingLength_.reserve(fileKeys.size());
        for (size_t i = 0; i < fileKeys.size(); ++i) {
            // A file named in UTF-8 style is compared by its ASCII reading.
            std::string reading;
            if (!asciiStyle[i]) reading = FirstReading(keys.AsciiKey(fileKeys[i]));
            const std::string_view ascii = asciiStyle[i] ? std::string_view(fileKeys[i]) : reading;
            readingLength_.push_back(ascii.size());
            for (std::string& form : WithoutAddedWords(ascii)) {
                forms.push_back(std::move(form));
                picons.push_back(static_cast<int32_t>(i));
            }
            if (!reading.empty()) {
                forms.push_back(std::move(reading));
                picons.push_back(static_cast<int32_t>(i));
            }
        }
        shorter_ = NameIndex(std::move(forms), picons);
    }

    // The suggestions of the channel named `name`, searching the file keys in `index`.
    std::vector<std::pair<int32_t, double>> Suggest(std::string_view name,
                                                    const NameIndex& index) const {
        std::vector<Word> words;
        for (const std::string& text : NameWords(name)) {
            Word w;
            w.pieces = keys_.AsciiKey(text);
            w.reading = FirstReading(w.pieces);
            if (w.reading.empty()) continue;
            w.kind = ClassifyNameWord(w.reading);
            words.push_back(std::move(w));
        }
        std::vector<std::pair<int32_t, double>> found;
        if (words.empty()) return found;
        std::string whole;
        for (const Word& w : words) whole += w.reading;
        auto offer = [&](int32_t picon, double score) {
            for (auto& [p, s] : found) {
                if (p == picon) {
                    s = std::max(s, score);
                    return;
                }
            }
            found.emplace_back(picon, score);
        };
        // A picon that one form of the name names, whole or without words its own name adds,
        // ranks above every picon that is only spelt alike: half the score, and the other half
        // for the share of the two whole names that the form is.
        const std::vector<AsciiPieces> forms = NameForms(words);
        std::vector<std::string> formReadings;
        formReadings.reserve(forms.size());
        for (const AsciiPieces& form : forms) {
            formReadings.push_back(FirstReading(form));
            const double shared = 2.0 * static_cast<double>(formReadings.back().size());
            for (const NameIndex* keys : {&index, &shorter_}) {
                for (int32_t picon : keys->FindAll(form, kMost)) {
                    const double both = static_cast<double>(
                        whole.size() + readingLength_[static_cast<size_t>(picon)]);
                    offer(picon, 0.5 + 0.5 * std::min(1.0, shared / both));
                }
            }
        }
        // Spelt alike: the keys that begin as the name does, the whole one or without fillers;
        // they score below one half, so three picons of the forms leave no room for them.
        for (size_t f = 0; f < forms.size() && f < 2 && found.size() < kMost; ++f) {
            const std::string& reading = formReadings[f];
            for (const auto& [key, picon] : index.Near(reading, kNearMost)) {
                // Lengths that differ by more than the tolerance cannot be spelt alike.
                const double longer = static_cast<double>(std::max(key.size(), reading.size()));
                const double apart =
                    static_cast<double>(key.size() > reading.size() ? key.size() - reading.size()
                                                                    : reading.size() - key.size());
                if (apart > (1 - kSpeltAlike) * longer) continue;
                const double closeness = Closeness(reading, key);
                if (closeness >= kSpeltAlike) offer(picon, 0.5 * closeness);
            }
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        if (found.size() > kMost) found.resize(kMost);
        return found;
    }

    static constexpr size_t kMost = 3;

private:
    // More keys than this beginning like the name say nothing of it.
    static constexpr size_t kNearMost = 32;
    // Two readings closer than this are spelt alike.
    static constexpr double kSpeltAlike = 0.6;

    const NameKeys& keys_;
    std::vector<size_t> readingLength_;  // of each picon's key in ASCII style
    // The ASCII readings of the files named in UTF-8 style, and every key without the words
    // picon names add.
    NameIndex shorter_{{}};
};

}  // namespace

void NamePass(ParseTables& tables) {
    TArrNamePicon& picons = tables.NamePiconList;
    if (picons.empty() || tables.ChanelList.empty()) return;

    const NameKeys keys;
    std::vector<std::string> fileKeys;
    fileKeys.reserve(picons.size());
    std::vector<bool> asciiStyle;
    asciiStyle.reserve(picons.size());
    for (const TNamePicon& p : picons) {
        fileKeys.push_back(keys.FileKey(p.Stem));
        asciiStyle.push_back(IsAsciiStyle(fileKeys.back()));
    }
    const Suggester suggester(keys, fileKeys, asciiStyle);
    const NameIndex index(std::move(fileKeys));

    // The channels that took each picon by name so far, for the notes of those that share it.
    std::vector<std::shared_ptr<TSharingGroup>> takers(picons.size());
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) {
        TChanel& c = tables.ChanelList[i];
        if (c.HasPicon) continue;
        PiconHow how{PiconRule::Name};
        const int32_t found = FindPicon(keys, index, c.Name, how);
        if (found < 0) continue;
        how.Style = asciiStyle[static_cast<size_t>(found)] ? NameStyle::Ascii : NameStyle::Utf8;
        TNamePicon& picon = picons[static_cast<size_t>(found)];
        std::shared_ptr<TSharingGroup>& sharing = takers[static_cast<size_t>(found)];
        if (!sharing) {
            sharing = std::make_shared<TSharingGroup>();
            sharing->kind = TSharingGroup::Kind::Name;
        }
        sharing->Add(sharing->Takers, static_cast<int32_t>(i), c.Name);
        TDuplicateNote note;
        if (sharing->Takers.size() > 1) {
            how.Shared = true;
            note = {sharing, static_cast<uint32_t>(sharing->Takers.size() - 1)};
        }
        GivePicon(c, picon.FileName, how, std::move(note));
        picon.Used = true;
    }

    for (TChanel& c : tables.ChanelList) {
        c.Suggestions.clear();
        if (c.HasPicon || c.How.Rule != PiconRule::None) continue;
        const std::string unshifted = WithoutTimeShift(c.Name);
        for (const auto& [picon, score] :
             suggester.Suggest(unshifted.empty() ? c.Name : unshifted, index)) {
            c.Suggestions.push_back({picons[static_cast<size_t>(picon)].FileName, score});
        }
    }
}

}  // namespace picon
