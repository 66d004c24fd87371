#pragma once
// Receiver files: which file of to_Korvex/ each channel's picon goes to, and the one rule for
// what such a file shows. Channels of one Spark name are one picture on the receiver, so a
// decision for one of them is a decision for all.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "tables/parse_tables.h"

namespace picon {

// Builds tables.ReceiverFiles from ChanelList and TpList; the parse does it once, after the
// receiver's lists are read. The readers below build it themselves when it is not in step
// with ChanelList (tables filled by hand, as tests and benchmarks do).
void IndexReceiverFiles(const ParseTables& tables);

// The index, in step with the channels.
TReceiverFileIndex& ReceiverFilesOf(const ParseTables& tables);

// The receiver file of channel `index`; nullptr when it has no transponder.
const TReceiverFile* ReceiverFileOf(const ParseTables& tables, size_t index);
TReceiverFile* ReceiverFileOf(ParseTables& tables, size_t index);

// The channels of channel `index`'s receiver file, in table order, the channel among them; the
// channel alone when it has none.
std::vector<size_t> ChannelsOfReceiverFile(const ParseTables& tables, size_t index);

// A hand decision for a receiver file.
struct FileDecision {
    enum class Kind { Pick, Removal, Automatic } kind = Kind::Automatic;
    std::string picon;  // with Pick: the picon's full path
};

// What a receiver file shows, decided for every one of its channels alike: a pick gives them
// the picon (rule Hand), a removal takes theirs away (rule Removed), Automatic gives each back
// what the rules gave. Channels `named` marks 0 took the decision from another channel of the
// file (the choices file has no line of theirs); empty: all are named. Keeps PiconFoundCount
// in step and clears the file's conflict. The channel alone when it has no receiver file.
// Returns the channels decided.
std::vector<size_t> DecideReceiverFile(ParseTables& tables, size_t index,
                                       const FileDecision& decision,
                                       std::span<const char> named = {});

}  // namespace picon
