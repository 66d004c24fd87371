#pragma once
// Parse tables as the tests build them by hand: a transponder with the keys and values a
// Spark name is made of, and channels on it. Qt-free and header-only, for the tests, fuzz
// harnesses and benchmarks alike.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/parse_tables.h"

namespace picon::test {

// A transponder of satellite 1.
inline Ttp Transponder(int32_t tpKey, int32_t longitude = 192, int32_t frequency = 12073,
                       char polarization = 'V') {
    Ttp tp;
    tp.TpKey = tpKey;
    tp.SatKey = 1;
    tp.Longitude = longitude;
    tp.Frequency = frequency;
    tp.Polarization = polarization;
    return tp;
}

// A channel of service `sid` on `tp`, with its picon when one is given (by the first pass, as
// a parse gives it).
inline TChanel ChannelOn(const Ttp& tp, int32_t sid, std::string piconFile = {},
                         std::string name = {}) {
    TChanel channel;
    channel.SatKey = tp.SatKey;
    channel.TpKey = tp.TpKey;
    channel.Sid = sid;
    channel.Name = std::move(name);
    channel.HasPicon = !piconFile.empty();
    channel.PiconFile = std::move(piconFile);
    if (channel.HasPicon) channel.How = {PiconRule::Pass1};
    return channel;
}

// The duplicate note a re-use pass gives the channel `name` when the channels `holders` already
// hold the picon's keys, listed before it in the channel list.
inline TDuplicateNote NoteAfter(std::string_view name,
                                const std::vector<std::string_view>& holders) {
    auto group = std::make_shared<TSharingGroup>();
    int32_t channel = 0;
    for (std::string_view holder : holders) group->Add(group->Holders, channel++, holder);
    group->Add(group->Takers, channel, name);
    return {group, 0};
}

}  // namespace picon::test
