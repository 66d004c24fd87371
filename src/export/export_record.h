#pragma once
// The record of the files exports wrote into to_Korvex/. The receiver takes that folder as it
// is, so nothing but pictures goes there, and the working folder stays as the user made it: the
// record lives in the program's state folder, one file per output folder. With it an export
// removes the files an earlier one wrote and this one no longer produces, and tells them from
// files the user put there, which it leaves alone.
//
// The record is a journal: an export adds each file's line before the file takes its name, so
// that a killed export leaves every file it wrote named in the record; a complete one writes
// the record afresh, one line per file the folder holds of the program's.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fileio/append_file.h"

namespace picon {

// What was written under one name: its size and a hash of its bytes, so that a file the user
// replaced afterwards is no longer taken for the program's own, and the picon folder its
// picon came from ("E2_Picon"...; empty for a picon from elsewhere), so that a folder gone
// missing does not pass for one emptied.
struct RecordedFile {
    uint64_t size = 0;
    uint64_t hash = 0;  // CRC-32
    std::string origin;
    bool operator==(const RecordedFile&) const = default;
};

// The files of one output folder, by name.
using ExportRecord = std::unordered_map<std::string, RecordedFile>;

RecordedFile RecordOf(std::span<const uint8_t> bytes, std::string origin = {});

// The largest record read: thousands of lines take a few hundred kilobytes.
inline constexpr uint64_t kLargestRecord = uint64_t{16} << 20;

// The record file of an output folder inside `stateFolder`; empty when stateFolder is.
std::string ExportRecordPath(const std::string& stateFolder,
                             const std::filesystem::path& outputFolder);

struct RecordReading {
    ExportRecord record;    // empty when there is none or it is not the one of this folder
    bool exists = false;    // some file is at the record's path
    bool current = false;   // this folder's, in today's form: the journal goes on at its end
    std::error_code error;  // it could not be read (not a regular file, too large...)
};

// The record with what killed exports added to it. A damaged line is left out: a file it
// named counts as the user's, and is kept. A name a killed export added again stands for
// whichever of its lines the file still matches.
RecordReading ReadExportRecord(const std::string& recordPath,
                               const std::filesystem::path& outputFolder);

// A record left by the same folder under another path (the working folder moved or renamed):
// one of the state folder's records whose every file is in `outputFolder` as written. The
// record's own file is named, for the caller to remove once the new one is kept, when its
// folder is gone.
struct MovedRecord {
    ExportRecord record;
    std::string recordPath;
    bool folderGone = false;
};
std::optional<MovedRecord> FindMovedRecord(const std::string& stateFolder,
                                           const std::string& recordPath,
                                           const std::filesystem::path& outputFolder);

// Replaces the record whole; creates its folder when needed.
std::error_code WriteExportRecord(const std::string& recordPath,
                                  const std::filesystem::path& outputFolder,
                                  const ExportRecord& record);

// The record held open while an export writes: each file's line is added, in one write to the
// system, before the file takes its name. A kill loses none; a power cut is covered by the
// record written afresh, flushed to disk, at the end of every export.
class RecordJournal {
public:
    // Goes on at the end of the record when `reading` found it current, else first writes it
    // afresh with `start`.
    RecordJournal(const std::string& recordPath, const std::filesystem::path& outputFolder,
                  const RecordReading& reading, const ExportRecord& start);
    RecordJournal(const RecordJournal&) = delete;
    RecordJournal& operator=(const RecordJournal&) = delete;

    // Safe from several threads. The first error is kept and the later lines are dropped.
    void Add(const std::string& name, const RecordedFile& file);
    std::error_code Finish();

private:
    std::mutex mutex_;
    std::optional<AppendFile> file_;
    std::error_code error_;
};

// True when the file is still a regular file with the recorded size and content.
bool StillAsWritten(const std::filesystem::path& file, const RecordedFile& recorded);

// A temporary file of a picture whose write never finished (the export was killed): the
// temporary name of a Spark name, or the short form.
bool IsLeftoverTemporary(std::string_view name);

// Removes the leftover temporary files of the folder; run before an export writes into it.
void RemoveLeftoverTemporaries(const std::filesystem::path& folder);

struct FolderTidying {
    std::vector<std::string> removed;  // names of earlier exports' files, removed
    std::vector<std::string> foreign;  // names the program did not write, left alone
    std::vector<std::pair<std::string, std::string>> notRemoved;  // name, the reason
};

// After a complete export: every entry of the folder that is not among `produced` or `kept` is
// removed when the record says the program wrote it and it is still as written, else listed as
// foreign. The lists are in name order.
FolderTidying TidyOutputFolder(const std::filesystem::path& folder,
                               const std::unordered_set<std::string>& produced,
                               const std::unordered_set<std::string>& kept,
                               const ExportRecord& record);

}  // namespace picon
