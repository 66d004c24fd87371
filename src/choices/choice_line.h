#pragma once
// One line of the choices file: a channel's keys and name and the decision for its picon.
//
// Fields separated by a tab:
//   position  frequency  polarization  sid  tsid  onid  name  picon
// the channel's keys as its transponder and service id give them, its name (so that a reader
// knows the line, and so that a channel whose keys were renumbered is still found by name on
// its satellite), and the picon's path relative to the working folder, or "none" when the
// user took the picon away. A backslash, tab, line feed or carriage return in the name or
// the path is written as \\, \t, \n or \r.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

std::string FormatChoiceLine(const Choice& choice);
// Reads one line; the problem in a few Russian words when it is damaged, else empty.
std::string ParseChoiceLine(std::string_view line, Choice& choice);

// A field of the user's file as a message quotes it: a damaged line may hold anything, and a
// field of megabytes must not fill the report. Cut at a character's start.
std::string Quoted(std::string_view text);

}  // namespace picon
