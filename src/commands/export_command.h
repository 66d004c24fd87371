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
// export throws, in which case there is no summary: PiconError, and for memory that ran out
// the PiconError of OutOfMemoryText.
ExportCommandResult RunExportCommand(const ParseTables& tables, const ExportOptions& options,
                                     const ExportProgressFn& progress = {});

// What an export says while another one fills its output folder.
std::string ExportWaitText(const std::string& folder);

// Why an export stopped for want of memory, naming the picon it was making when known.
std::string OutOfMemoryText(const std::string& picon);

// The end message, one line per "\n", the paths as the file system gives them.
std::string ExportSummary(const ExportResult& result);

// The line the window adds to the summary: where the receiver's files are,
// "Файлы для ресивера в папке <BaseDir>to_Korvex".
std::string ExportFolderLine(const std::string& baseDir);

}  // namespace picon
