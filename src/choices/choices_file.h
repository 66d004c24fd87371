#pragma once
// The choices file: the picons the user picked or took away by hand, kept in the working
// folder so that every later parse (window and batch) applies them again.
//
// picon-choices.txt is UTF-8 text, one line per channel, fields separated by a tab:
//   position  frequency  polarization  sid  tsid  onid  name  picon
// the channel's keys as its transponder and service id give them, its name (so that a reader
// knows the line, and so that a channel whose keys were renumbered is still found by name on
// its satellite), and the picon's path relative to the working folder, or "none" when the
// user took the picon away. A backslash, tab, line feed or carriage return in the name or
// the path is written as \\, \t, \n or \r. Lines that begin with "#" and empty lines are
// comments. The file is always rewritten whole through a temporary file and a rename.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/folder_layout.h"
#include "tables/parse_tables.h"

namespace picon {

// The keys by which a choice finds its channel.
struct ChoiceKeys {
    int32_t Position = 0;
    int32_t Frequency = 0;
    char Polarization = 0;  // the transponder's letter; 0 when it has none
    int32_t Sid = 0;
    int32_t Tsid = 0;
    int32_t Onid = 0;
    bool operator==(const ChoiceKeys&) const = default;
};

struct Choice {
    ChoiceKeys Keys;
    std::string Name;
    std::optional<std::string> Picon;  // relative to the working folder; none: taken away
};

// The file in the working folder `baseDir` (which ends in a separator).
std::string ChoicesFilePath(const std::string& baseDir);

// The keys of channel `index`; none when its transponder is not in TpList.
std::optional<ChoiceKeys> ChannelKeys(const ParseTables& tables, size_t index);

std::string FormatChoiceLine(const Choice& choice);
// Reads one line; the problem in a few Russian words when it is damaged, else empty.
std::string ParseChoiceLine(std::string_view line, Choice& choice);

// Applies the choices file of tables.BaseDir to the channels, after the matching passes: a
// pick gives the channel the picon (rule Hand), a removal takes its picon away (rule
// Removed). A choice applies to every channel that carries its keys and name; failing that,
// to the channels of its keys; a choice whose keys no channel carries falls back on its name:
// onto the one channel of that name on its position that no other choice claims (with several
// the line is ambiguous, and skipped). Each receiver file takes the decision of the latest line
// that applies to one of its channels, for all of them (DecideReceiverFile); when its lines
// disagree the file's Conflict names the line taken.
// Choices whose channel or picon is not there and damaged lines are skipped, each with a
// message naming the file and the line, stored in tables.SkippedChoices and returned. A
// missing file applies nothing. Never changes the file.
std::vector<std::string> ApplyChoices(ParseTables& tables);

// Writes the choices the channels hold now (a picon, or none) into the choices file at once,
// under the folder's lock: the lines that applied to them are replaced (channels of the same
// keys are one line), every other line is kept, damaged ones included, and the file is
// flushed to disk before it replaces the old one. Throws PiconError "Выбор не сохранён в
// <file>: <why>" when a channel has no transponder or the file cannot be read or written; the
// file is then as it was.
void SaveChoices(const ParseTables& tables, const std::vector<size_t>& indices);
void SaveChoice(const ParseTables& tables, size_t index);

// Removes the lines that apply to the channels, as SaveChoices replaces them: the rules decide
// their picons again.
void ForgetChoices(const ParseTables& tables, const std::vector<size_t>& indices);

}  // namespace picon
