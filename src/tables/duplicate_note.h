#pragma once
// What a channel's duplicate note is made of. The note's text names the other channels that
// share its picon, so storing the text for every channel of a long list would grow with the
// square of the channels that share; instead the channels of one sharing group keep their
// names once, in one group, and each note is its channel's place in it. The text is worded
// when a report or a view asks for it (matching/duplicate_notes).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace picon {

// The channels that share one picon: by equal keys in a re-use pass, or by name in the name
// pass. Names are the channels' own, as they were when the group was made.
struct TSharingGroup {
    enum class Kind : uint8_t {
        Keys,  // a note counts the holders and the takers up to its own channel
        Name,  // a note lists the takers before its own channel
    };
    struct Member {
        int32_t Channel = 0;  // index in ChanelList
        uint32_t NameSize = 0;
        size_t NameBegin = 0;  // in Names
    };

    Kind kind = Kind::Keys;
    std::string Names;            // every member's name, one after another
    std::vector<Member> Holders;  // channels that held a picon when the pass began, in order
    std::vector<Member> Takers;   // channels the pass served, in order
    // Every member bears the same non-empty name: each note is then a full duplicate's and
    // needs no walk over the group, which a list repeating one channel thousands of times
    // would otherwise make for every one of them.
    bool OneName = true;

    Member& Add(std::vector<Member>& to, int32_t channel, std::string_view name) {
        if (Holders.empty() && Takers.empty()) {
            OneName = !name.empty();
        } else if (OneName) {
            OneName = name == NameOf(Holders.empty() ? Takers.front() : Holders.front());
        }
        Member& m = to.emplace_back();
        m.Channel = channel;
        m.NameBegin = Names.size();
        m.NameSize = static_cast<uint32_t>(name.size());
        Names.append(name);
        return m;
    }
    std::string_view NameOf(const Member& m) const {
        return std::string_view(Names).substr(m.NameBegin, m.NameSize);
    }
};

// A channel's duplicate note: its group and its place among the group's takers. Empty for a
// channel that is no duplicate.
struct TDuplicateNote {
    std::shared_ptr<const TSharingGroup> Group;
    uint32_t Taker = 0;

    bool empty() const { return Group == nullptr; }
    void clear() { Group.reset(); }
};

}  // namespace picon
