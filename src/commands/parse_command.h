#pragma once
// The parse command: checks for the two exports, runs the parse pipeline, and gives the
// status text it ends with.

#include <string>
#include <string_view>

#include "base/trim.h"  // Trim, with which the priority text is compared
#include "tables/parse_tables.h"
#include "tables/status.h"

namespace picon {

// The priority combo box's start text and its two items.
inline constexpr std::string_view kPriorityDefault = "E2 <=> Spark";
inline constexpr std::string_view kPriorityE2 = "E2_Picon";
inline constexpr std::string_view kPrioritySpark = "Spark_Picon";

// Reads the exports, scans the picon folders and runs the six passes in the order that the
// priority text selects (none for an unknown text). Throws PiconError from the readers.
void RunParsePipeline(ParseTables& tables, std::string_view priorityText, const StatusFn& status);

// The whole command. Returns the text the status bar shows at its end: the count line, or
// the failure text (then the tables are emptied). A reader error propagates as PiconError
// with the tables as the reader left them. After a parse that found channels and
// transponders, the choices file of the working folder is applied (unless applyChoices is
// false); the lines it skipped are in tables.SkippedChoices.
std::string RunParseCommand(ParseTables& tables, std::string_view priorityText,
                            const StatusFn& status, bool applyChoices = true);

// What the window says after a parse whose choices file could not be applied whole: the
// lines skipped (each naming the file, the line, the channel and why) under a heading, and
// that the file was left as it was; empty when every choice applied.
std::string SkippedChoicesMessage(const ParseTables& tables);

// "Найдено пиконов: N из M, каналов без пикона K" without its ending.
std::string CountLineHead(const ParseTables& tables);
// The count line a finished parse shows.
std::string CountLine(const ParseTables& tables);
// The browser's line: the count and the 0-based channel index shown as a 1-based number.
std::string BrowserStatusLine(const ParseTables& tables, int32_t index);

}  // namespace picon
