/*
 * Keeps a channel's picon fields consistent as rules and hand decisions replace each other, and
 * finds transponders by key. The first hand decision stores the rules' result in Automatic, later
 * ones leave it alone, and ReturnToAutomatic consumes it. FindTp extends its hash index on demand,
 * even though it is const.
 */
#include "tables/parse_tables.h"

namespace picon {

namespace {
uint64_t TpIndexKey(uint8_t satKey, int32_t tpKey) {
    // The unsigned cast stops a negative tpKey from overwriting the satellite bits: keys 1 and -1
    // give 0x1FFFFFFFF.
    return (uint64_t{satKey} << 32) | static_cast<uint32_t>(tpKey);
}

bool ChosenByHand(const TChanel& channel) {
    return channel.How.Rule == PiconRule::Hand || channel.How.Rule == PiconRule::Removed;
}

// Keeps the rules' picon the first time a hand decision overrules it.
void KeepAutomatic(TChanel& channel) {
    if (ChosenByHand(channel)) return;
    channel.Automatic =
        TAutomaticPicon{channel.HasPicon, channel.PiconFile, channel.DuplicateNote, channel.How};
}

}  // namespace

void GivePicon(TChanel& channel, const std::string& piconFile, const PiconHow& how,
               TDuplicateNote duplicateNote) {
    if (how.Rule == PiconRule::Hand) {
        // Must come before the fields below change, since it reads the old rule and copies the old
        // picon.
        KeepAutomatic(channel);
    } else {
        channel.Automatic.reset();
    }
    channel.HasPicon = true;
    channel.PiconFile = piconFile;
    channel.How = how;
    // Read before the move below, which empties the note.
    channel.IsDuplicate = !duplicateNote.empty();
    channel.DuplicateNote = std::move(duplicateNote);
}

void TakePiconAway(TChanel& channel) {
    KeepAutomatic(channel);
    channel.HasPicon = false;
    channel.PiconFile.clear();
    channel.How = {PiconRule::Removed};
    channel.IsDuplicate = false;
    channel.DuplicateNote.clear();
}

bool ReturnToAutomatic(TChanel& channel) {
    if (!ChosenByHand(channel)) return false;
    const std::optional<TAutomaticPicon> automatic = std::move(channel.Automatic);
    // A moved-from optional still counts as holding a value, so it needs the reset.
    channel.Automatic.reset();
    if (automatic) {
        channel.HasPicon = automatic->HasPicon;
        channel.PiconFile = automatic->PiconFile;
        channel.How = automatic->How;
        channel.DuplicateNote = automatic->DuplicateNote;
    } else {
        channel.HasPicon = false;
        channel.PiconFile.clear();
        channel.How = {};
        channel.DuplicateNote.clear();
    }
    channel.IsDuplicate = !channel.DuplicateNote.empty();
    return true;
}

void ParseTables::ClearTables() {
    CurChanel = 0;
    TpList.clear();
    SatKeyList.clear();
    SatLongitudeList.clear();
    ChanelList.clear();
    E2PiconList.clear();
    SparkPiconList.clear();
    NamePiconList.clear();
    NamePiconFolder = false;
    SkippedChoices.clear();
    ReceiverFiles = {};
    tpIndex_.clear();
    // FindTp notices only a shorter list; with the old count kept, a list refilled to the same
    // length would pass for indexed.
    tpIndexed_ = 0;
}

int32_t ParseTables::FindTp(int satKey, int32_t tpKey) const {
    // Keys outside a byte are refused because the cast below would wrap them, turning 257 into 1.
    if (TpList.empty() || satKey < 0 || satKey > 255) return -1;
    // TpList only grows between clears, so the index catches up with the new tail.
    // A list that shrank (cleared behind our back) is indexed afresh.
    if (tpIndexed_ > TpList.size()) {
        tpIndex_.clear();
        tpIndexed_ = 0;
    }
    for (; tpIndexed_ < TpList.size(); ++tpIndexed_) {
        const Ttp& tp = TpList[tpIndexed_];
        // emplace leaves an existing key alone, so of equal transponders at 0 and 3 the answer
        // stays 0.
        tpIndex_.emplace(TpIndexKey(tp.SatKey, tp.TpKey), static_cast<int32_t>(tpIndexed_));
    }
    auto it = tpIndex_.find(TpIndexKey(static_cast<uint8_t>(satKey), tpKey));
    return it == tpIndex_.end() ? -1 : it->second;
}

}  // namespace picon
