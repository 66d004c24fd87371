#pragma once
// The export command: the picon of every matched channel written into to_Korvex/, and the end
// message the window shows in a box and the batch command prints.

#include <string>

#include "export/spark_export.h"
#include "tables/parse_tables.h"

namespace picon {

struct ExportCommandResult {
    std::string summary;     // ExportSummary, valid UTF-8 (a picon name that is not shows U+FFFD)
    bool succeeded = false;  // ExportSucceeded: every file written, nothing skipped or cancelled
};

// Runs the export over the tables the last parse left and words its end. Throws what the
// export throws (PiconError, bad_alloc), in which case there is no summary.
ExportCommandResult RunExportCommand(const ParseTables& tables, const ExportOptions& options,
                                     const ExportProgressFn& progress = {});

// The end message, one line per "\n", the paths as the file system gives them.
std::string ExportSummary(const ExportResult& result);

}  // namespace picon
