#include "matching/matching.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "matching/duplicate_notes.h"
#include "picons/picon_names.h"

// A pass gives a channel every considered picon whose keys equal the channel's, so picons and
// channels fall into groups of equal keys that never affect each other. Instead of walking all
// picons for every channel, each pass groups the channels that take part by their keys, streams
// the picon table once in table order into those groups, and then serves the channels in
// ChanelList order. The duplicate note of a re-use pass counts the channels holding a picon with
// the very keys of the pass, so it is built from the same groups.

namespace picon {

namespace {

enum class Family { E2WithFrequency, E2ByPosition, Spark };

struct PassRule {
    Family family;
    bool reuse;  // may hand out picons already given to a channel
    PiconRule how = PiconRule::None;
};

bool RuleOf(uint8_t pass, PassRule& rule) {
    switch (pass) {
        case 1:
            rule = {Family::E2WithFrequency, false};
            return true;
        case 2:
            rule = {Family::E2ByPosition, false};
            return true;
        case 3:
            rule = {Family::E2WithFrequency, true};
            return true;
        case 4:
            rule = {Family::E2ByPosition, true};
            return true;
        case 5:
            rule = {Family::Spark, false};
            return true;
        case 6:
            rule = {Family::Spark, true};
            return true;
        default:
            return false;
    }
}

using Key = std::array<int32_t, 5>;

struct KeyHash {
    size_t operator()(const Key& key) const {
        uint64_t h = 0x243F6A8885A308D3ull;
        for (int32_t v : key) {
            h = (h ^ static_cast<uint32_t>(v)) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
        }
        return static_cast<size_t>(h);
    }
};

Key ChannelKey(Family family, const TChanel& c, const Ttp& tp) {
    switch (family) {
        case Family::E2WithFrequency:
            return {tp.Longitude, tp.Frequency, c.Sid, tp.Tsid, tp.Onid};
        case Family::E2ByPosition:
            return {tp.Longitude, c.Sid, tp.Tsid, tp.Onid, 0};
        case Family::Spark:
            return {tp.Longitude, c.Sid, tp.Frequency, IsVertical(tp.Polarization) ? 1 : 0, 0};
    }
    return {};
}

Key PiconKey(Family family, const Te2Picon& p) {
    if (family == Family::E2WithFrequency) return {p.Position, p.Frequency, p.Sid, p.Tsid, p.Onid};
    return {p.Position, p.Sid, p.Tsid, p.Onid, 0};
}

// A Spark picon whose polarization is neither 0 nor 1 gets a key no transponder has.
Key PiconKey(Family, const TSparkPicon& p) {
    return {p.Position, p.Sid, p.Frequency, p.Polarization, 0};
}

bool Considered(const PassRule& rule, const Te2Picon& p) {
    if (!rule.reuse && p.Used) return false;
    return rule.family != Family::E2WithFrequency || p.Frequency != 0;
}

bool Considered(const PassRule& rule, const TSparkPicon& p) { return rule.reuse || !p.Used; }

struct Group {
    int32_t lastPicon = -1;  // the picon a served channel keeps: the last match in table order
    bool taken = false;      // a non-re-use pass served a channel of this group
    std::vector<int32_t> holders;  // channels holding a picon when the pass starts
    // Made with the group's first taker; every taker's note is its place in it.
    std::shared_ptr<TSharingGroup> sharing;
};

// The note for channel i, just served: every channel of the group holding a picon, in
// ChanelList order, as of now.
TDuplicateNote TakerNote(const ParseTables& tables, Group& group, int32_t i) {
    if (!group.sharing) {
        group.sharing = std::make_shared<TSharingGroup>();
        for (int32_t h : group.holders) {
            group.sharing->Add(group.sharing->Holders, h,
                               tables.ChanelList[static_cast<size_t>(h)].Name);
        }
    }
    TSharingGroup& sharing = *group.sharing;
    sharing.Add(sharing.Takers, i, tables.ChanelList[static_cast<size_t>(i)].Name);
    return {group.sharing, static_cast<uint32_t>(sharing.Takers.size() - 1)};
}

template <typename PiconTable>
void RunPass(ParseTables& tables, PiconTable& picons, const PassRule& rule) {
    TArrChanel& channels = tables.ChanelList;
    if (channels.empty() || tables.TpList.empty() || picons.empty()) return;

    const size_t count = channels.size();
    std::vector<int32_t> groupOf(count, -1);
    std::vector<Group> groups;
    std::unordered_map<Key, int32_t, KeyHash> groupIndex;
    groupIndex.reserve(count);

    // A channel without its transponder has no keys and takes part in nothing.
    std::vector<int32_t> holderCandidates;
    std::vector<Key> holderKeys;
    for (size_t i = 0; i < count; ++i) {
        const TChanel& c = channels[i];
        const int32_t tp = tables.FindTp(c.SatKey, c.TpKey);
        if (tp < 0) continue;
        const Key key = ChannelKey(rule.family, c, tables.TpList[static_cast<size_t>(tp)]);
        if (c.HasPicon) {
            if (rule.reuse) {
                holderCandidates.push_back(static_cast<int32_t>(i));
                holderKeys.push_back(key);
            }
            continue;
        }
        auto [it, added] = groupIndex.try_emplace(key, static_cast<int32_t>(groups.size()));
        if (added) groups.emplace_back();
        groupOf[i] = it->second;
    }
    if (groups.empty()) return;

    // Every group holds at least one channel that takes part, so each matching picon is given
    // to some channel: in a non-re-use pass to the group's first channel, which takes all the
    // group's unused picons at once.
    for (size_t j = 0; j < picons.size(); ++j) {
        auto& picon = picons[j];
        if (!Considered(rule, picon)) continue;
        auto it = groupIndex.find(PiconKey(rule.family, picon));
        if (it == groupIndex.end()) continue;
        picon.Used = true;
        groups[static_cast<size_t>(it->second)].lastPicon = static_cast<int32_t>(j);
    }

    if (rule.reuse) {
        for (size_t k = 0; k < holderCandidates.size(); ++k) {
            auto it = groupIndex.find(holderKeys[k]);
            if (it != groupIndex.end()) {
                groups[static_cast<size_t>(it->second)].holders.push_back(holderCandidates[k]);
            }
        }
    }

    for (size_t i = 0; i < count; ++i) {
        if (groupOf[i] < 0) continue;
        Group& group = groups[static_cast<size_t>(groupOf[i])];
        if (group.lastPicon < 0 || group.taken) continue;
        TChanel& c = channels[i];
        const std::string& file = picons[static_cast<size_t>(group.lastPicon)].FileName;
        if (!rule.reuse) {
            GivePicon(c, file, {rule.how, rule.reuse});
            group.taken = true;
            continue;
        }
        GivePicon(c, file, {rule.how, rule.reuse},
                  TakerNote(tables, group, static_cast<int32_t>(i)));
    }
}

}  // namespace

void MatchPass(ParseTables& tables, uint8_t pass) {
    PassRule rule;
    if (!RuleOf(pass, rule)) return;
    rule.how = static_cast<PiconRule>(static_cast<uint8_t>(PiconRule::Pass1) + pass - 1);
    if (rule.family == Family::Spark) {
        RunPass(tables, tables.SparkPiconList, rule);
    } else {
        RunPass(tables, tables.E2PiconList, rule);
    }
}

}  // namespace picon
