#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "names/channel_names.h"

// The index of the files' name keys, and the one walk that looks up every reading of a name
// in it, sharing the work of readings that meet.
namespace picon {

NameIndex::NameIndex(std::vector<std::string> keys) {
    entries_.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        // A file whose name gives no key matches no channel.
        if (!keys[i].empty()) entries_.emplace_back(std::move(keys[i]), static_cast<int32_t>(i));
    }
    std::sort(entries_.begin(), entries_.end());
}

NameIndex::NameIndex(std::vector<std::string> keys, const std::vector<int32_t>& picons) {
    entries_.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!keys[i].empty()) entries_.emplace_back(std::move(keys[i]), picons[i]);
    }
    std::sort(entries_.begin(), entries_.end());
}

int32_t NameIndex::Find(std::string_view key) const {
    if (key.empty()) return -1;
    auto it = std::lower_bound(
        entries_.begin(), entries_.end(), key,
        [](const std::pair<std::string, int32_t>& e, std::string_view k) { return e.first < k; });
    return it != entries_.end() && it->first == key ? it->second : -1;
}

NameIndex::Range NameIndex::Narrow(Range range, size_t at, std::string_view more) const {
    // A reading deep in a name mostly has one key left to follow.
    if (range.second - range.first == 1) {
        const std::string& key = entries_[range.first].first;
        const bool goesOn =
            key.size() >= at + more.size() && key.compare(at, more.size(), more) == 0;
        return goesOn ? range : Range{range.first, range.first};
    }
    // Every key of the range has the same first `at` characters, so one character at a time
    // decides: a key that ends there sorts first, the others by it.
    for (size_t k = 0; k < more.size() && range.first != range.second; ++k, ++at) {
        // As the keys are sorted: byte by byte, each unsigned.
        const auto c = static_cast<unsigned char>(more[k]);
        const auto first = entries_.begin() + static_cast<std::ptrdiff_t>(range.first);
        const auto last = entries_.begin() + static_cast<std::ptrdiff_t>(range.second);
        const auto lo = std::partition_point(first, last, [at, c](const auto& e) {
            return e.first.size() <= at || static_cast<unsigned char>(e.first[at]) < c;
        });
        const auto hi = std::partition_point(lo, last, [at, c](const auto& e) {
            return static_cast<unsigned char>(e.first[at]) == c;
        });
        range = {static_cast<size_t>(lo - entries_.begin()),
                 static_cast<size_t>(hi - entries_.begin())};
    }
    return range;
}

namespace {

// The places a walk over the readings of a name has entered: a piece of the name and a
// beginning of keys, named by the first key with it and its length. Most names enter a
// handful, looked through in place; more go to a hash table of open addressing.
class PlacesMet {
public:
    // Whether the place is new; it is met from now on.
    bool Meet(size_t piece, size_t first, size_t length) {
        const Slot slot{piece, first, length, true};
        if (slots_.empty()) {
            for (size_t i = 0; i < few_; ++i) {
                if (Same(handful_[i], slot)) return false;
            }
            if (few_ < handful_.size()) {
                handful_[few_++] = slot;
                return true;
            }
            Grow();
        }
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        for (size_t i = Hash(slot) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& s = slots_[i];
            if (!s.used) {
                s = slot;
                ++used_;
                return true;
            }
            if (Same(s, slot)) return false;
        }
    }

private:
    struct Slot {
        size_t piece = 0, first = 0, length = 0;
        bool used = false;
    };
    static bool Same(const Slot& a, const Slot& b) {
        return a.piece == b.piece && a.first == b.first && a.length == b.length;
    }
    static size_t Hash(const Slot& s) {
        uint64_t h = s.piece * 0x9E3779B97F4A7C15ULL;
        h ^= s.first + 0x632BE59BD9B4E019ULL + (h << 6) + (h >> 2);
        h ^= s.length * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
        return static_cast<size_t>(h ^ (h >> 29));
    }
    void Put(const Slot& slot) {
        for (size_t i = Hash(slot) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            if (!slots_[i].used) {
                slots_[i] = slot;
                ++used_;
                return;
            }
        }
    }
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 4 * handful_.size() : old.size() * 2, Slot{});
        used_ = 0;
        for (const Slot& s : old) {
            if (s.used) Put(s);
        }
        if (old.empty()) {
            for (size_t i = 0; i < few_; ++i) Put(handful_[i]);
        }
    }

    std::array<Slot, 16> handful_;
    size_t few_ = 0;
    std::vector<Slot> slots_;
    size_t used_ = 0;
};

}  // namespace

template <typename AtEnd>
void NameIndex::Walk(const AsciiPieces& pieces, size_t* steps, AtEnd atEnd) const {
    // The readings in the order of their choices, depth first, but each place a reading can
    // reach (a piece of the name and a beginning some key has) is entered once: readings that
    // meet there go on alike, so the first that entered it found all there is to find from it.
    // The work is then bounded by the places, the letters times the beginnings of keys, where
    // trying every reading of a name of many letters with several readings each is not.
    struct Place {
        Range range;    // the keys that start with the reading so far
        size_t length;  // of that reading
        size_t choice;  // the next choice of the place's piece to try
    };
    // A name without letters of several readings is one key.
    if (pieces.size() == 1 && pieces.front().size() == 1) {
        if (steps != nullptr) ++*steps;
        const std::string& key = pieces.front().front();
        const Range range = Narrow({0, entries_.size()}, 0, key);
        if (range.first != range.second) atEnd(range, key.size());
        return;
    }
    PlacesMet met;
    std::vector<Place> path;
    path.reserve(pieces.size() + 1);
    path.push_back({{0, entries_.size()}, 0, 0});
    while (!path.empty()) {
        const size_t piece = path.size() - 1;
        Place& place = path.back();
        if (piece == pieces.size()) {
            if (atEnd(place.range, place.length)) return;
            path.pop_back();
            continue;
        }
        const std::vector<std::string>& choices = pieces[piece];
        if (place.choice == choices.size()) {
            path.pop_back();
            continue;
        }
        const std::string& choice = choices[place.choice++];
        if (steps != nullptr) ++*steps;
        const Range narrowed = Narrow(place.range, place.length, choice);
        if (narrowed.first == narrowed.second) continue;
        const size_t length = place.length + choice.size();
        // Readings meet only after a piece with several choices: after a fixed one, equal
        // readings were equal before it.
        if (choices.size() > 1 && !met.Meet(piece + 1, narrowed.first, length)) continue;
        path.push_back({narrowed, length, 0});
    }
}

int32_t NameIndex::Find(const AsciiPieces& pieces, size_t* steps) const {
    int32_t found = -1;
    Walk(pieces, steps, [&](Range range, size_t length) {
        // The key that is the whole reading sorts first among those that start with it.
        if (length == 0) return false;
        const auto& e = entries_[range.first];
        if (e.first.size() != length) return false;
        found = e.second;
        return true;
    });
    return found;
}

std::vector<int32_t> NameIndex::FindAll(const AsciiPieces& pieces, size_t limit,
                                        size_t* steps) const {
    std::vector<int32_t> found;
    if (limit == 0) return found;
    Walk(pieces, steps, [&](Range range, size_t length) {
        if (length == 0) return false;
        for (size_t e = range.first; e < range.second && entries_[e].first.size() == length; ++e) {
            const int32_t picon = entries_[e].second;
            if (std::find(found.begin(), found.end(), picon) == found.end()) found.push_back(picon);
            if (found.size() == limit) return true;
        }
        return false;
    });
    return found;
}

std::vector<std::pair<std::string_view, int32_t>> NameIndex::Near(std::string_view reading,
                                                                  size_t most) const {
    // A handful of keys is enough to choose among; a shorter beginning shared by no more than
    // `most` keys still says something of the name.
    constexpr size_t kHandful = 8;
    auto size = [](Range r) { return r.second - r.first; };
    std::vector<Range> ranges;  // ranges[k]: the keys that start with k + 1 characters of it
    Range range{0, entries_.size()};
    for (size_t length = 1; length <= reading.size(); ++length) {
        range = Narrow(range, length - 1, reading.substr(length - 1, 1));
        if (size(range) == 0) break;
        ranges.push_back(range);
    }
    std::vector<std::pair<std::string_view, int32_t>> near;
    if (ranges.size() < 2) return near;
    size_t k = ranges.size() - 1;
    while (k > 1 && size(ranges[k]) < kHandful && size(ranges[k - 1]) <= most) --k;
    if (size(ranges[k]) > most) return near;
    for (size_t e = ranges[k].first; e < ranges[k].second; ++e) {
        near.emplace_back(entries_[e].first, entries_[e].second);
    }
    return near;
}

}  // namespace picon
