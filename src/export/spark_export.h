#pragma once
// Writing the picon of every matched channel into to_Korvex/ under its Spark name.

#include <functional>
#include <string>
#include <vector>

#include "export/spark_picture.h"
#include "tables/parse_tables.h"

namespace picon {

struct ExportOptions {
    PictureLook look;  // how every picon becomes the receiver's picture
    int threads = 1;   // encoders run in parallel; 0 sizes the pool from the cores allowed
};

struct ExportFailure {
    std::string path;  // the picon file (or the folder) concerned
    std::string reason;
};

struct ExportResult {
    int written = 0;
    int total = 0;  // files the export set out to write: one per distinct Spark name
    bool cancelled = false;
    bool folderFailed = false;               // to_Korvex/ could not be created: nothing was written
    std::vector<ExportFailure> failures;     // pictures skipped, each with its reason
    std::vector<ExportFailure> unsupported;  // picons neither PNG nor JPEG, not exported
    std::vector<std::string> lightOnBlack;   // picons written on black, invisible on white
};

// Called on the calling thread after each file; returning false cancels the export (what
// was written stays).
using ExportProgressFn = std::function<bool(int done, int total)>;

// Runs the export over the tables the last parse left; never changes them. Every file is
// written afresh from its picon; the files are the same whatever options.threads is.
ExportResult RunSparkExport(const ParseTables& tables, const ExportOptions& options,
                            const ExportProgressFn& progress = {});

// True when every file was written and nothing was skipped or cancelled.
bool ExportSucceeded(const ExportResult& result);

}  // namespace picon
