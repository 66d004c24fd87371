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
    std::string text;  // as the name writes it
    AsciiPieces pieces;
    AsciiPieces rare;     // with the rare readings too; empty when the word has none
    std::string reading;  // the first
    NameWordClass kind;
};

// A form of a channel's name the suggestions look for, and how it differs from the name.
struct Form {
    AsciiPieces pieces;
    std::string reason;  // empty for the whole name
};

// Words joined for a reason: "ТВ", "ТВ и HD", "ТВ, HD и 4K".
std::string Listed(const std::vector<std::string>& words) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) text += i + 1 == words.size() ? " и " : ", ";
        text += words[i];
    }
    return text;
}

std::string WordsReason(std::string_view one, std::string_view several,
                        const std::vector<std::string>& words) {
    return std::string(words.size() == 1 ? one : several) + " " + Listed(words);
}

// The names the suggestions try for a channel: the whole name, then without the filler words,
// with numbers as digits, without region words, each with the changes before it; then the
// whole name in the rare readings.
std::vector<Form> NameForms(const std::vector<Word>& words) {
    bool fillers = false, numbers = false, regions = false, rare = false;
    for (const Word& w : words) {
        fillers = fillers || w.kind.kind == NameWordKind::Filler;
        numbers = numbers || w.kind.kind == NameWordKind::Number;
        regions = regions || w.kind.kind == NameWordKind::Region;
        rare = rare || !w.rare.empty();
    }
    std::vector<Form> forms;
    auto add = [&](bool dropFillers, bool digits, bool dropRegions, bool rareReadings) {
        Form form;
        std::vector<std::string> dropped;
        for (const Word& w : words) {
            if ((dropFillers && w.kind.kind == NameWordKind::Filler) ||
                (dropRegions && w.kind.kind == NameWordKind::Region)) {
                dropped.push_back(w.text);
                continue;
            }
            if (digits && w.kind.kind == NameWordKind::Number) {
                AppendPieces(form.pieces, {{std::string(w.kind.digits)}});
            } else {
                AppendPieces(form.pieces, rareReadings && !w.rare.empty() ? w.rare : w.pieces);
            }
        }
        if (form.pieces.empty()) return;
        std::vector<std::string> reasons;
        if (!dropped.empty()) reasons.push_back(WordsReason("без слова", "без слов", dropped));
        if (digits) reasons.emplace_back("число цифрами");
        if (rareReadings) reasons.emplace_back("другое написание");
        for (size_t i = 0; i < reasons.size(); ++i) {
            if (i > 0) form.reason += ", ";
            form.reason += reasons[i];
        }
        forms.push_back(std::move(form));
    };
    add(false, false, false, false);
    if (fillers) add(true, false, false, false);
    if (numbers) {
        add(false, true, false, false);
        if (fillers) add(true, true, false, false);
    }
    if (regions) {
        add(true, false, true, false);
        if (numbers) add(true, true, true, false);
    }
    if (rare) add(false, false, false, true);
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
        std::vector<int32_t> ids;
        reading_.reserve(fileKeys.size());
        for (size_t i = 0; i < fileKeys.size(); ++i) {
            // A file named in UTF-8 style is compared by its ASCII reading.
            std::string reading =
                asciiStyle[i] ? fileKeys[i] : FirstReading(keys.AsciiKey(fileKeys[i]));
            for (std::string& form : WithoutAddedWords(reading)) {
                ids.push_back(static_cast<int32_t>(shortened_.size()));
                shortened_.push_back({static_cast<int32_t>(i), form});
                forms.push_back(std::move(form));
            }
            if (!asciiStyle[i] && !reading.empty()) {
                ids.push_back(static_cast<int32_t>(shortened_.size()));
                shortened_.push_back({static_cast<int32_t>(i), reading});
                forms.push_back(reading);
            }
            reading_.push_back(std::move(reading));
        }
        shorter_ = NameIndex(std::move(forms), ids);
    }

    // The suggestions of the channel named `name`, searching the file keys in `index`, best
    // first: those a form of the name names rank above those only spelt alike, and of those
    // the file that only adds words picon names add to the whole name ranks first.
    std::vector<TNameSuggestion> Suggest(std::string_view name, const NameIndex& index,
                                         const TArrNamePicon& picons) const {
        std::vector<Word> words;
        for (const std::string& text : NameWords(name)) {
            Word w;
            w.text = text;
            w.pieces = keys_.AsciiKey(text);
            w.rare = keys_.RareAsciiKey(text, RareReadings::UkrainianAndLoanwords);
            w.reading = FirstReading(w.pieces);
            if (w.reading.empty()) continue;
            w.kind = ClassifyNameWord(w.reading);
            words.push_back(std::move(w));
        }
        std::vector<Offer> found;
        if (words.empty()) return {};
        std::string whole;
        for (const Word& w : words) whole += w.reading;
        // Each picon once, with its best score and what gave it.
        auto offer = [&](int32_t picon, double score, const Form* form, int32_t core) {
            for (Offer& o : found) {
                if (o.picon == picon) {
                    if (score > o.score) o = {picon, score, form, core};
                    return;
                }
            }
            found.push_back({picon, score, form, core});
        };
        // The share of the two whole names that a form of the name is.
        auto share = [&](std::string_view form, int32_t picon) {
            const double both =
                static_cast<double>(whole.size() + reading_[static_cast<size_t>(picon)].size());
            return std::min(1.0, 2.0 * static_cast<double>(form.size()) / both);
        };
        const std::vector<Form> forms = NameForms(words);
        std::vector<std::string> formReadings;
        formReadings.reserve(forms.size());
        for (const Form& form : forms) {
            formReadings.push_back(FirstReading(form.pieces));
            const std::string& reading = formReadings.back();
            const bool wholeName = form.reason.empty();
            // A file that only adds words to the whole name is the channel's most often.
            auto score = [&](int32_t picon) {
                return wholeName ? kOnlyAdds + kOnlyAddsSpan * share(reading, picon)
                                 : kForm + kFormSpan * share(reading, picon);
            };
            for (int32_t picon : index.FindAll(form.pieces, kMost)) {
                offer(picon, score(picon), &form, -1);
            }
            for (int32_t id : shorter_.FindAll(form.pieces, kMost)) {
                const int32_t picon = shortened_[static_cast<size_t>(id)].first;
                offer(picon, score(picon), &form, id);
            }
        }
        // Spelt alike: the keys that begin as the name does, the whole one or without fillers,
        // and the files whose names do without the words they add; below every form.
        for (size_t f = 0; f < forms.size() && f < 2 && found.size() < kMost; ++f) {
            const std::string& reading = formReadings[f];
            auto alike = [&](std::string_view key, int32_t picon) {
                // Lengths that differ by more than the tolerance cannot be spelt alike.
                const double longer = static_cast<double>(std::max(key.size(), reading.size()));
                const double apart =
                    static_cast<double>(key.size() > reading.size() ? key.size() - reading.size()
                                                                    : reading.size() - key.size());
                if (apart > (1 - kSpeltAlike) * longer) return;
                const double closeness = Closeness(reading, key);
                if (closeness >= kSpeltAlike) offer(picon, kAlike * closeness, nullptr, -1);
            };
            for (const auto& [key, picon] : index.Near(reading, kNearMost)) alike(key, picon);
            for (const auto& [key, id] : shorter_.Near(reading, kNearMost)) {
                alike(key, shortened_[static_cast<size_t>(id)].first);
            }
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const Offer& a, const Offer& b) { return a.score > b.score; });
        std::vector<TNameSuggestion> offered;
        for (const Offer& o : found) {
            if (offered.size() == kMost || o.score < kOffered) break;
            offered.push_back({picons[static_cast<size_t>(o.picon)].FileName, o.score, Reason(o)});
        }
        return offered;
    }

    static constexpr size_t kMost = 3;

private:
    struct Offer {
        int32_t picon;
        double score;
        const Form* form;  // that names the picon; none when only spelt alike
        int32_t core;      // the key without added words the form is, or -1
    };

    // Why the picon is offered, in the user's words.
    std::string Reason(const Offer& o) const {
        if (o.form == nullptr) return "похожее имя";
        std::string reason = o.form->reason;
        if (o.core >= 0) {
            const auto& [picon, core] = shortened_[static_cast<size_t>(o.core)];
            const std::vector<std::string> added =
                AddedWords(reading_[static_cast<size_t>(picon)], core);
            if (!added.empty()) {
                if (!reason.empty()) reason += ", ";
                reason += WordsReason("файл добавляет слово", "файл добавляет слова", added);
            }
        }
        return reason.empty() ? "имя файла другим письмом" : reason;
    }
    // The scores: a file that only adds words to the whole name from 0.9, one a shorter form
    // names from 0.5, each up by the share of the names they have in common; one spelt alike
    // half its closeness.
    static constexpr double kOnlyAdds = 0.9;
    static constexpr double kOnlyAddsSpan = 0.1;
    static constexpr double kForm = 0.5;
    static constexpr double kFormSpan = 0.4;
    static constexpr double kAlike = 0.5;
    // Below this an offer is more often wrong than right: a channel without a picon of its own
    // is offered none.
    static constexpr double kOffered = 0.35;
    // More keys than this beginning like the name say nothing of it.
    static constexpr size_t kNearMost = 32;
    // Two readings closer than this are spelt alike.
    static constexpr double kSpeltAlike = 0.6;

    const NameKeys& keys_;
    std::vector<std::string> reading_;  // of each picon's key in ASCII style
    // Every key without the words picon names add, and the ASCII readings of the files named
    // in UTF-8 style, each with its picon.
    NameIndex shorter_{{}};
    std::vector<std::pair<int32_t, std::string>> shortened_;  // the picon and key of each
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
        const std::string_view name = unshifted.empty() ? std::string_view(c.Name) : unshifted;
        // A leading multiplex number says nothing of the channel.
        const std::string numberless = WithoutMultiplexNumber(keys, name);
        c.Suggestions = suggester.Suggest(numberless.empty() ? name : numberless, index, picons);
    }
}

}  // namespace picon
