/*
 * Matches choices to channels in three passes, from the strongest evidence to the weakest: keys
 * with name, keys alone, then name with position. Each pass runs over all choices before the next
 * begins, so a weaker match cannot take a channel that a later line matches better. `claimed`
 * carries the taken channels forward, and `byKeys` keeps choices out of the last pass.
 */
#include "choices/choice_resolution.h"

namespace picon {

std::optional<ChoiceKeys> ChannelKeys(const ParseTables& tables, size_t index) {
    const TChanel& c = tables.ChanelList[index];
    const int32_t tp = tables.FindTp(c.SatKey, c.TpKey);
    if (tp < 0) return std::nullopt;
    const Ttp& t = tables.TpList[static_cast<size_t>(tp)];
    return ChoiceKeys{t.Longitude, t.Frequency, t.Polarization, c.Sid, t.Tsid, t.Onid};
}

std::vector<std::optional<ChoiceKeys>> AllChannelKeys(const ParseTables& tables) {
    std::vector<std::optional<ChoiceKeys>> keys;
    keys.reserve(tables.ChanelList.size());
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) keys.push_back(ChannelKeys(tables, i));
    return keys;
}

std::vector<Resolution> ResolveChoices(const ParseTables& tables,
                                       const std::vector<std::optional<ChoiceKeys>>& keys,
                                       const std::vector<const Choice*>& choices) {
    const size_t count = tables.ChanelList.size();
    std::vector<Resolution> resolutions(choices.size());
    std::vector<char> claimed(count, 0);
    std::vector<char> byKeys(choices.size(), 0);  // some channel carries the choice's keys
    for (size_t n = 0; n < choices.size(); ++n) {
        for (size_t i = 0; i < count; ++i) {
            if (!keys[i] || *keys[i] != choices[n]->Keys) continue;
            byKeys[n] = 1;
            if (tables.ChanelList[i].Name == choices[n]->Name) {
                resolutions[n].channels.push_back(i);
                // A claim does not bar other lines in this pass: duplicate lines all get the
                // channel, and the caller settles between them.
                claimed[i] = 1;
            }
        }
    }
    for (size_t n = 0; n < choices.size(); ++n) {
        if (!byKeys[n] || !resolutions[n].channels.empty()) continue;
        for (size_t i = 0; i < count; ++i) {
            if (keys[i] && *keys[i] == choices[n]->Keys && !claimed[i])
                resolutions[n].channels.push_back(i);
        }
    }
    // Claims of the second pass are recorded only after it ends, so two lines with the same keys
    // both get the renamed channel.
    for (const Resolution& r : resolutions)
        for (size_t i : r.channels) claimed[i] = 1;
    for (size_t n = 0; n < choices.size(); ++n) {
        if (byKeys[n]) continue;
        std::vector<size_t> named;
        for (size_t i = 0; i < count; ++i) {
            if (keys[i] && !claimed[i] && keys[i]->Position == choices[n]->Keys.Position &&
                tables.ChanelList[i].Name == choices[n]->Name) {
                named.push_back(i);
            }
        }
        // A line with Sid 5 finds a channel now at Sid 7 if name and position agree; with two such
        // channels `channels` stays empty.
        if (named.size() == 1) resolutions[n].channels = std::move(named);
        resolutions[n].ambiguous = named.size() > 1;
    }
    return resolutions;
}

}  // namespace picon
