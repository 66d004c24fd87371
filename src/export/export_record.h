#pragma once
// The record of the files an export wrote into to_Korvex/. The receiver takes that folder as it
// is, so nothing but pictures goes there, and the working folder stays as the user made it: the
// record lives in the program's state folder, one file per output folder. With it an export
// removes the files an earlier one wrote and this one no longer produces, and tells them from
// files the user put there, which it leaves alone.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace picon {

// What was written under one name: its size and a hash of its bytes, so that a file the user
// replaced afterwards is no longer taken for the program's own.
struct RecordedFile {
    uint64_t size = 0;
    uint64_t hash = 0;
    bool operator==(const RecordedFile&) const = default;
};

// The files of one output folder, by name.
using ExportRecord = std::unordered_map<std::string, RecordedFile>;

RecordedFile RecordOf(std::span<const uint8_t> bytes);

// The record file of an output folder inside `stateFolder`; empty when stateFolder is.
std::string ExportRecordPath(const std::string& stateFolder,
                             const std::filesystem::path& outputFolder);

// The record; empty when there is none or it is not the one of this folder. A damaged line is
// left out: a file it named counts as the user's, and is kept.
ExportRecord ReadExportRecord(const std::string& recordPath,
                              const std::filesystem::path& outputFolder);

// Replaces the record whole; creates its folder when needed.
std::error_code WriteExportRecord(const std::string& recordPath,
                                  const std::filesystem::path& outputFolder,
                                  const ExportRecord& record);

// True when the file is still a regular file with the recorded size and content.
bool StillAsWritten(const std::filesystem::path& file, const RecordedFile& recorded);

// A temporary file of a picture whose write never finished (the export was killed):
// "." + the picture's name + "." + a number + ".tmp".
bool IsLeftoverTemporary(std::string_view name);

// Removes the leftover temporary files of the folder; run before an export writes into it.
void RemoveLeftoverTemporaries(const std::filesystem::path& folder);

struct FolderTidying {
    std::vector<std::string> removed;  // names of earlier exports' files, removed
    std::vector<std::string> foreign;  // names the program did not write, left alone
    std::vector<std::pair<std::string, std::string>> notRemoved;  // name, the system's reason
};

// After a complete export: every entry of the folder that is not among `produced` is removed
// when the record says the program wrote it and it is still as written, else listed as
// foreign. The lists are in name order.
FolderTidying TidyOutputFolder(const std::filesystem::path& folder,
                               const std::unordered_set<std::string>& produced,
                               const ExportRecord& record);

}  // namespace picon
