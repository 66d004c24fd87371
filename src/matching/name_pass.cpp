#include "matching/name_pass.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "matching/duplicate_notes.h"
#include "names/channel_names.h"
#include "picons/picon_scan.h"

namespace picon {

namespace {

std::string_view LeafName(std::string_view path) {
    const size_t slash = path.rfind(static_cast<char>(std::filesystem::path::preferred_separator));
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A file of the ASCII style holds nothing but a-z and 0-9; a one-word Latin name is then
// both styles at once, and counts as ASCII.
bool IsAsciiStyle(std::string_view key) {
    for (char c : key) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// The picon named by `name` in either style, UTF-8 first as the closer of the two.
int32_t FindByName(const NameKeys& keys, const NameIndex& index, std::string_view name) {
    const int32_t j = index.Find(keys.Utf8Key(name));
    return j >= 0 ? j : index.Find(keys.AsciiKey(name));
}

// The picon named by `name` without its trailing quality word, noted in `how`; or -1.
int32_t FindWithoutQuality(const NameKeys& keys, const NameIndex& index, std::string_view name,
                           TPiconHow& how) {
    const std::string shorter = WithoutQualityWord(name);
    if (shorter.empty()) return -1;
    const int32_t found = FindByName(keys, index, shorter);
    how.WithoutQuality = found >= 0;
    return found;
}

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
        fileKeys.push_back(keys.FileKey(NamePiconStem(LeafName(p.FileName))));
        asciiStyle.push_back(IsAsciiStyle(fileKeys.back()));
    }
    const NameIndex index(std::move(fileKeys));

    // The channels that took each picon by name so far, for the notes of those that share it.
    std::vector<std::vector<int32_t>> takers(picons.size());
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) {
        TChanel& c = tables.ChanelList[i];
        if (c.HasPicon) continue;
        TPiconHow how{PiconRule::Name};
        int32_t found = FindByName(keys, index, c.Name);
        if (found < 0) found = FindWithoutQuality(keys, index, c.Name, how);
        if (found < 0) {
            // A time-shifted copy of a channel shows the channel's own picon.
            const std::string unshifted = WithoutTimeShift(c.Name);
            if (!unshifted.empty()) {
                found = FindByName(keys, index, unshifted);
                if (found < 0) found = FindWithoutQuality(keys, index, unshifted, how);
                how.WithoutTimeShift = found >= 0;
            }
        }
        if (found < 0) continue;
        how.Style = asciiStyle[static_cast<size_t>(found)] ? NameStyle::Ascii : NameStyle::Utf8;
        TNamePicon& picon = picons[static_cast<size_t>(found)];
        std::vector<int32_t>& earlier = takers[static_cast<size_t>(found)];
        c.HasPicon = true;
        c.PiconFile = picon.FileName;
        if (!earlier.empty()) {
            how.Shared = true;
            c.IsDuplicate = true;
            std::vector<std::string_view> names;
            names.reserve(earlier.size());
            for (int32_t k : earlier)
                names.emplace_back(tables.ChanelList[static_cast<size_t>(k)].Name);
            c.DuplicateNote = NameDuplicateNote(c.Name, names);
        }
        c.How = how;
        picon.Used = true;
        earlier.push_back(static_cast<int32_t>(i));
    }
}

}  // namespace picon
