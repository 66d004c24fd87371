#pragma once
// Which channels a line of the choices file applies to, the same way on reading and on
// saving.

#include <cstddef>
#include <optional>
#include <vector>

#include "choices/choice_line.h"
#include "tables/parse_tables.h"

namespace picon {

// The keys of channel `index`; none when its transponder is not in TpList.
std::optional<ChoiceKeys> ChannelKeys(const ParseTables& tables, size_t index);

// Every channel's keys, found once.
std::vector<std::optional<ChoiceKeys>> AllChannelKeys(const ParseTables& tables);

// The channels one line of the file applies to, or why it applies to none.
struct Resolution {
    std::vector<size_t> channels;
    bool ambiguous = false;  // its name fell back onto several channels of its position
};

// Which channels each choice applies to. A choice applies to every channel that carries its
// keys and its name (identical entries of tv_prog.xml share one line); failing those, to the
// channels that carry its keys and no other choice claims by keys and name (a renamed
// channel). Only a choice that no channel matches by keys falls back on its name (a channel
// whose keys were renumbered): onto the one channel of that name on its position that no
// other choice claims by keys; with several such channels it is ambiguous and applies to
// none. `keys` holds every channel's keys, found once.
std::vector<Resolution> ResolveChoices(const ParseTables& tables,
                                       const std::vector<std::optional<ChoiceKeys>>& keys,
                                       const std::vector<const Choice*>& choices);

}  // namespace picon
