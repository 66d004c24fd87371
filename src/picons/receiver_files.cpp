/*
 * Groups channels by the Spark file name built from each one and its transponder, and applies a
 * hand decision to the whole group. The readers and DecideReceiverFile first pass through
 * KeepInStep, which rebuilds the index stored in the tables when its length differs from
 * ChanelList's. A rebuild replaces every entry, so file pointers taken earlier no longer hold and
 * recorded conflicts are gone.
 */
#include "picons/receiver_files.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "picons/picon_names.h"

namespace picon {

namespace {

// The index follows the channel table it was built for; after a parse it always is.
void KeepInStep(const ParseTables& tables) {
    if (tables.ReceiverFiles.FileOf.size() != tables.ChanelList.size()) IndexReceiverFiles(tables);
}

}  // namespace

void IndexReceiverFiles(const ParseTables& tables) {
    TReceiverFileIndex index;
    index.FileOf.assign(tables.ChanelList.size(), -1);
    std::unordered_map<std::string, size_t> byName;
    byName.reserve(tables.ChanelList.size());
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) {
        const TChanel& c = tables.ChanelList[i];
        const int32_t tp = tables.FindTp(c.SatKey, c.TpKey);
        if (tp < 0) continue;
        std::string name = BuildSparkPiconName(c, tables.TpList[static_cast<size_t>(tp)]);
        // The map copies `name` as its key, so the move below leaves the key intact. If channels 0
        // and 2 share a name and channel 1 has no transponder, FileOf becomes {0, -1, 0} and
        // Files[0].Channels {0, 2}.
        const auto [it, added] = byName.try_emplace(name, index.Files.size());
        if (added) index.Files.push_back({std::move(name), {}, std::nullopt});
        index.Files[it->second].Channels.push_back(i);
        index.FileOf[i] = static_cast<int32_t>(it->second);
    }
    tables.ReceiverFiles = std::move(index);
}

TReceiverFileIndex& ReceiverFilesOf(const ParseTables& tables) {
    KeepInStep(tables);
    return tables.ReceiverFiles;
}

const TReceiverFile* ReceiverFileOf(const ParseTables& tables, size_t index) {
    KeepInStep(tables);
    // An index past the channel table throws std::out_of_range here.
    const int32_t file = tables.ReceiverFiles.FileOf.at(index);
    return file < 0 ? nullptr : &tables.ReceiverFiles.Files[static_cast<size_t>(file)];
}

TReceiverFile* ReceiverFileOf(ParseTables& tables, size_t index) {
    // Without std::as_const this overload would call itself forever.
    return const_cast<TReceiverFile*>(ReceiverFileOf(std::as_const(tables), index));
}

std::vector<size_t> ChannelsOfReceiverFile(const ParseTables& tables, size_t index) {
    const TReceiverFile* file = ReceiverFileOf(tables, index);
    return file ? file->Channels : std::vector<size_t>{index};
}

std::vector<size_t> DecideReceiverFile(ParseTables& tables, size_t index,
                                       const FileDecision& decision, std::span<const char> named) {
    TReceiverFile* file = ReceiverFileOf(tables, index);
    std::vector<size_t> channels = file ? file->Channels : std::vector<size_t>{index};
    if (file) file->Conflict.reset();
    for (size_t i : channels) {
        TChanel& c = tables.ChanelList[i];
        const bool hadPicon = c.HasPicon;
        // `named` is indexed by position in ChanelList, not within the file, so a non-empty span
        // must reach the highest channel decided.
        const bool byFile = !named.empty() && !named[i];
        switch (decision.kind) {
            case FileDecision::Kind::Pick:
                GivePicon(c, decision.picon, {.Rule = PiconRule::Hand, .ByReceiverFile = byFile});
                break;
            case FileDecision::Kind::Removal:
                TakePiconAway(c);
                c.How.ByReceiverFile = byFile;
                break;
            case FileDecision::Kind::Automatic:
                ReturnToAutomatic(c);
                break;
        }
        // Only a flip of HasPicon counts: replacing one picon by another adds 0.
        if (hadPicon != c.HasPicon) tables.PiconFoundCount += c.HasPicon ? 1 : -1;
    }
    tables.PiconFoundCount = std::clamp(tables.PiconFoundCount, 0, tables.ChanelCount);
    return channels;
}

}  // namespace picon
