#pragma once
// Writing the picon of every matched channel into to_Korvex/ under its Spark name.

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "export/spark_picture.h"
#include "tables/parse_tables.h"

namespace picon {

// Called while another export holds the output folder (named), at once and then about every
// 50 ms until it is done; returning false gives the export up.
using ExportWaitFn = std::function<bool(const std::string& folder)>;

struct ExportOptions {
    PictureLook look;      // how every picon becomes the receiver's picture
    int threads = 1;       // encoders run in parallel; 0 sizes the pool from the cores allowed
    ExportWaitFn waiting;  // none: the export waits without a word
};

struct ExportFailure {
    std::string path;  // the picon file (or the folder) concerned
    std::string reason;
};

struct ExportResult {
    int written = 0;
    int total = 0;  // files the export set out to write: one per distinct Spark name
    bool cancelled = false;
    bool folderFailed = false;  // to_Korvex/ could not be created: nothing was written
    // to_Korvex/ is, or lies in, a folder the export must not change (a picon folder, the
    // receiver's exports) or holds the working folder: why, and nothing was written.
    std::string refused;
    std::vector<ExportFailure> failures;     // pictures skipped, each with its reason
    std::vector<ExportFailure> unsupported;  // picons neither PNG nor JPEG, not exported
    std::vector<std::string> lightOnBlack;   // picons written on black, invisible on white
    // Channels with a picon but no transponder in sat.xml, hence no Spark name: not exported.
    std::vector<std::string> withoutTransponder;
    // Files of to_Korvex/ an earlier export wrote and this one no longer produces: removed, or
    // listed with the reason they could not be. Files the program did not write stay, listed.
    std::vector<std::string> removed;
    std::vector<ExportFailure> notRemoved;
    std::vector<std::string> foreign;
    // Files under a name this export produces that the program had not written: replaced.
    std::vector<std::string> replacedForeign;
    // Picon folders missing or unreadable now that earlier exports' files came from: those
    // files were left, in the order E2_Picon, Spark_Picon, SNP_Picon.
    std::vector<std::string> missingFolders;
    std::string recordFailure;     // the record could not be kept: its path and the reason
    std::string recordUnreadable;  // the record could not be read: its path and the reason
    // Receiver files of more than one channel with a picon.
    int sharingChannels = 0;  // channels of such files
    int sharedFiles = 0;
    bool sharedHand = false;  // one of those files holds a picon picked by hand
    // Shared files whose channels carry different picons: the one written (a hand pick first,
    // else the latest channel's) and the others.
    struct Conflict {
        std::string file;  // the Spark name
        std::string written;
        std::vector<std::string> others;
    };
    std::vector<Conflict> conflicts;
    // Receiver files whose lines in the choices file disagree, with the decision all their
    // channels took: the latest line's.
    struct ChoicesConflict {
        std::string file;  // the Spark name
        size_t line = 0;
        std::string picon;  // the picon picked; empty: taken away
    };
    std::vector<ChoicesConflict> choicesConflicts;
};

// Thrown by RunSparkExport when memory runs out while a picon is made: the export stops at
// once rather than list that picon and every one after it as unreadable. What was written
// stays, each file whole.
class ExportOutOfMemory : public std::bad_alloc {
public:
    explicit ExportOutOfMemory(std::string picon) : picon_(std::move(picon)) {}
    const char* what() const noexcept override { return "out of memory in the export"; }
    const std::string& Picon() const { return picon_; }

private:
    std::string picon_;
};

// Called on the calling thread after each file; returning false cancels the export (what
// was written stays).
using ExportProgressFn = std::function<bool(int done, int total)>;

// Runs the export over the tables the last parse left; never changes them. Running out of
// memory throws ExportOutOfMemory, or std::bad_alloc outside the making of a picon. Every
// file is written afresh from its picon; the files are the same whatever options.threads is.
// The record of the files written is kept in `stateFolder` (see export_record.h); empty: the
// program's state folder.
ExportResult RunSparkExport(const ParseTables& tables, const ExportOptions& options,
                            const ExportProgressFn& progress = {},
                            const std::string& stateFolder = {});

// True when every file was written, nothing was skipped or cancelled, and no file of an
// earlier export was left behind.
bool ExportSucceeded(const ExportResult& result);

}  // namespace picon
