/*
 * Keeps a text record of the files written into an output folder, so that a later pass can tell
 * them from files put there by others. A name leads to a size and a CRC-32, and StillAsWritten is
 * the one test behind choosing between repeated lines, finding a moved record and removing old
 * files. Parse turns the text into an ExportRecord for both ReadExportRecord and FindMovedRecord.
 * RecordJournal appends lines in the format WriteExportRecord writes in bulk, so Line and Parse
 * must change together. TidyOutputFolder finally compares the folder with the record and removes
 * only what still matches.
 */
#include "export/export_record.h"

#include <libdeflate.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "base/file_reason.h"
#include "fileio/folder_listing.h"
#include "fileio/path_text.h"
#include "fileio/temporary_name.h"
#include "fileio/whole_file.h"
#include "picons/picon_names.h"

namespace picon {

namespace {

namespace fs = std::filesystem;

// The record's first line tells its form. The first form hashed with FNV-1a and knew no
// picon folders; it is still read.
constexpr std::string_view kFirstHeader =
    "# picon-converter: the files the last export wrote into the folder on the next line";
// Parse compares the whole line, so a changed text makes existing records unreadable: they then
// count as not current and are written afresh.
constexpr std::string_view kHeader =
    "# picon-converter record 2: the files exports wrote into the folder on the next line";
// FindMovedRecord recognises records in the state folder by this prefix and suffix, which
// ExportRecordPath puts around the hash.
constexpr std::string_view kRecordPrefix = "export-";
constexpr std::string_view kRecordSuffix = ".txt";

// 64-bit FNV-1a, whose multiplication wraps around on purpose. Besides checking files of the first
// record form it still names every record file, so its result must stay the same from run to run.
uint64_t Fnv1a(std::span<const uint8_t> bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Widened to 64 bits to fit RecordedFile::hash and the function type Matches takes.
uint64_t Crc32(std::span<const uint8_t> bytes) {
    return libdeflate_crc32(0, bytes.data(), bytes.size());
}

std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// `digits` is a minimum width, filled with zeros: 0x2a with 8 digits gives "0000002a". A 64-bit
// value needs at most 16 digits, so 17 characters hold it with its terminator.
std::string Hex(uint64_t value, int digits) {
    char text[17];
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12x" would pass as 12 without the check of `ptr`. A value too large for the type is refused
// through `ec`.
template <class Number>
bool ReadNumber(std::string_view text, Number& value, int base) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// A line reads size, hash, origin, name, parted by tabs, as in 1234, 0000002a, E2_Picon, a.png.
// The name comes last because Parse takes all that is left of the line for it; the origin must
// therefore hold no tab.
std::string Line(const std::string& name, const RecordedFile& file) {
    return std::to_string(file.size) + '\t' + Hex(file.hash, 8) + '\t' + file.origin + '\t' + name +
           '\n';
}

// The file as the record has it: a regular file of that size whose bytes give that hash.
bool Matches(const fs::path& file, uint64_t size, uint64_t hash,
             uint64_t (*hashOf)(std::span<const uint8_t>)) {
    // symlink_status does not follow links, so a link to a matching file does not count as the
    // file written. The size is compared before the bytes are read, which spares reading most
    // changed files.
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (error || !fs::is_regular_file(status)) return false;
    if (fs::file_size(file, error) != size || error) return false;
    std::vector<uint8_t> bytes;
    if (TryReadRegularFile(PathText(file), bytes, size)) return false;
    return hashOf(bytes) == hash;
}

struct ParsedRecord {
    bool current = false;   // today's form
    bool repeated = false;  // some name has several lines: killed exports added to it
    std::string identity;
    ExportRecord record;
};

// The lines of a record in order, the latest line of a name deciding unless the file matches
// only an earlier one (a killed export added the line, then never renamed its file).
std::optional<ParsedRecord> Parse(std::string_view text, const fs::path& folder) {
    // Takes the next line off the front of `text`, without its newline. A last line with no
    // newline is returned whole and leaves `text` empty, which ends the loop below.
    auto nextLine = [&text]() {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        return line;
    };
    ParsedRecord parsed;
    const std::string_view header = nextLine();
    if (header == kHeader) {
        parsed.current = true;
    } else if (header != kFirstHeader) {
        return std::nullopt;
    }
    parsed.identity = std::string(nextLine());
    std::unordered_map<std::string, std::vector<RecordedFile>> earlier;
    while (!text.empty()) {
        const std::string_view line = nextLine();
        // Fields before the name: size, hash and origin, or only size and hash in the first form,
        // which had no origin. A line cut short before its last tab has too few and is skipped.
        const size_t wanted = parsed.current ? 3 : 2;
        std::string_view fields[3];
        size_t found = 0, start = 0;
        for (; found < wanted; ++found) {
            const size_t tab = line.find('\t', start);
            if (tab == std::string_view::npos) break;
            fields[found] = line.substr(start, tab - start);
            start = tab + 1;
        }
        if (found != wanted) continue;
        const std::string name(line.substr(start));
        RecordedFile file;
        if (name.empty() || !ReadNumber(fields[0], file.size, 10) ||
            !ReadNumber(fields[1], file.hash, 16)) {
            continue;
        }
        if (!parsed.current) {
            // The first form's hash: the file is the program's only while it still matches it.
            std::vector<uint8_t> bytes;
            if (TryReadRegularFile(PathText(folder / PathFromText(name)), bytes, file.size) ||
                bytes.size() != file.size || Fnv1a(bytes) != file.hash) {
                continue;
            }
            // From here on both forms carry a CRC-32, the hash StillAsWritten compares. The bytes
            // just read were proved by the old hash, so the new one describes the same content.
            file.hash = Crc32(bytes);
        } else {
            file.origin = std::string(fields[2]);
        }
        // try_emplace leaves an entry already there untouched. An identical second line still sets
        // `repeated`, so the record gets rewritten, but adds nothing to `earlier`.
        auto [it, added] = parsed.record.try_emplace(name, file);
        parsed.repeated = parsed.repeated || !added;
        if (!added && it->second != file) {
            // Killed runs repeat the same lines: each different one is kept once.
            std::vector<RecordedFile>& older = earlier[name];
            // With lines A, B, A for one name: B moves A to `older`; the second A then erases that
            // copy, moves B there and becomes the latest again. `older` ends as just B.
            std::erase(older, file);
            older.push_back(std::move(it->second));
            it->second = std::move(file);
        }
    }
    // Tried from the newest older line to the oldest. When none matches, the latest stays, and
    // TidyOutputFolder will then list the file as foreign rather than remove it.
    for (auto& [name, older] : earlier) {
        RecordedFile& latest = parsed.record[name];
        const fs::path path = folder / PathFromText(name);
        if (StillAsWritten(path, latest)) continue;
        for (auto it = older.rbegin(); it != older.rend(); ++it) {
            if (StillAsWritten(path, *it)) {
                latest = std::move(*it);
                break;
            }
        }
    }
    return parsed;
}

}  // namespace

RecordedFile RecordOf(std::span<const uint8_t> bytes, std::string origin) {
    return {bytes.size(), Crc32(bytes), std::move(origin)};
}

// The file name is "export-", 16 hex digits and ".txt". Hashing the folder's identity gives a name
// of fixed length that holds no separators from the path.
std::string ExportRecordPath(const std::string& stateFolder, const fs::path& outputFolder) {
    if (stateFolder.empty()) return {};
    const std::string identity = FolderIdentity(outputFolder);
    return PathText(PathFromText(stateFolder) /
                    (std::string(kRecordPrefix) + Hex(Fnv1a(Bytes(identity)), 16) +
                     std::string(kRecordSuffix)));
}

RecordReading ReadExportRecord(const std::string& recordPath, const fs::path& outputFolder) {
    RecordReading reading;
    if (recordPath.empty()) return reading;
    std::string text;
    reading.error = TryReadRegularFile(recordPath, text, kLargestRecord);
    // No record yet is the normal state before a first export, so it is reported as `exists` false
    // without an error. Other failures leave `exists` true with the error set.
    if (reading.error == std::errc::no_such_file_or_directory) {
        reading.error.clear();
        return reading;
    }
    reading.exists = true;
    if (reading.error) return reading;
    std::optional<ParsedRecord> parsed = Parse(text, outputFolder);
    // Two folders whose names give the same hash do not take each other's record.
    if (!parsed || FoldIdentity(parsed->identity) != FolderIdentity(outputFolder)) return reading;
    // After a killed export the record is written afresh before the next one adds to it, so
    // that it never grows beyond a line per file however many exports were killed.
    reading.current = parsed->current && !parsed->repeated;
    reading.record = std::move(parsed->record);
    return reading;
}

std::optional<MovedRecord> FindMovedRecord(const std::string& stateFolder,
                                           const std::string& recordPath,
                                           const fs::path& outputFolder) {
    if (stateFolder.empty()) return std::nullopt;
    const fs::path state = PathFromText(stateFolder);
    const std::string own = PathText(PathFromText(recordPath).filename());
    std::vector<std::string> names;
    FolderListing listing(state);
    for (std::string_view name; listing.Next(name);) {
        if (name.starts_with(kRecordPrefix) && name.ends_with(kRecordSuffix) && name != own)
            names.emplace_back(name);
    }
    // Sorted so that the choice does not depend on the listing's order when several records fit.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string text;
        if (TryReadRegularFile(PathText(state / PathFromText(name)), text, kLargestRecord))
            continue;
        std::optional<ParsedRecord> parsed = Parse(text, outputFolder);
        // An empty record must be skipped here: all_of is true for no files, so it would fit any
        // folder.
        if (!parsed || parsed->record.empty()) continue;
        const bool fits =
            std::all_of(parsed->record.begin(), parsed->record.end(), [&](const auto& file) {
                return StillAsWritten(outputFolder / PathFromText(file.first), file.second);
            });
        if (!fits) continue;
        std::error_code error;
        // An error while asking counts as not gone, so the caller is not told to drop the record
        // of a folder that merely could not be reached.
        const bool gone = !fs::exists(PathFromText(parsed->identity), error) && !error;
        return MovedRecord{std::move(parsed->record), PathText(state / PathFromText(name)), gone};
    }
    return std::nullopt;
}

std::error_code WriteExportRecord(const std::string& recordPath, const fs::path& outputFolder,
                                  const ExportRecord& record) {
    std::error_code error;
    fs::create_directories(PathFromText(recordPath).parent_path(), error);
    if (error) return error;
    std::vector<const ExportRecord::value_type*> files;
    files.reserve(record.size());
    for (const auto& file : record) files.push_back(&file);
    // Sorting pointers avoids copying the entries, and the map's own order is unspecified: the
    // same record gives the same text each time.
    std::sort(files.begin(), files.end(), [](auto* a, auto* b) { return a->first < b->first; });
    std::string text(kHeader);
    text += '\n' + FolderIdentity(outputFolder) + '\n';
    for (const auto* file : files) text += Line(file->first, file->second);
    return TryWriteFileReplacing(recordPath, Bytes(text), WriteMode::Durable);
}

// With an empty path no file is opened: Add then does nothing and Finish reports success.
// Otherwise a fresh record must be written before it is opened for appending, because the writing
// replaces the file.
RecordJournal::RecordJournal(const std::string& recordPath, const fs::path& outputFolder,
                             const RecordReading& reading, const ExportRecord& start) {
    if (recordPath.empty()) return;
    if (!reading.current) {
        error_ = WriteExportRecord(recordPath, outputFolder, start);
        if (error_) return;
    }
    file_.emplace(recordPath);
    error_ = file_->error();
}

void RecordJournal::Add(const std::string& name, const RecordedFile& file) {
    // Built before taking the lock, so threads wait for one another only during the append.
    const std::string line = Line(name, file);
    std::lock_guard lock(mutex_);
    if (!file_ || error_) return;
    error_ = file_->Append(line);
}

std::error_code RecordJournal::Finish() {
    std::lock_guard lock(mutex_);
    // Closed before the record is written afresh: Windows replaces no file that is still open.
    file_.reset();
    return error_;
}

bool StillAsWritten(const fs::path& file, const RecordedFile& recorded) {
    return Matches(file, recorded.size, recorded.hash, Crc32);
}

bool IsLeftoverTemporary(std::string_view name) {
    // An empty target is the short form. Any other target must be a Spark name, so temporary files
    // that belong to something else are not claimed.
    const std::optional<std::string_view> target = TemporaryTarget(name);
    return target && (target->empty() || IsBuiltSparkName(*target));
}

void RemoveLeftoverTemporaries(const fs::path& folder) {
    // Names are gathered first and removed afterwards, so the folder does not change while it is
    // being listed.
    std::vector<fs::path> leftovers;
    FolderListing listing(folder, FolderListing::Listed::Everything);
    for (std::string_view name; listing.Next(name);) {
        if (IsLeftoverTemporary(name)) leftovers.push_back(folder / PathFromText(name));
    }
    for (const fs::path& path : leftovers) {
        std::error_code ignored;
        // A failed status is not a regular file, so such an entry is passed over; a failed removal
        // is ignored and leaves the file for a later run.
        if (fs::is_regular_file(fs::symlink_status(path, ignored))) fs::remove(path, ignored);
    }
}

FolderTidying TidyOutputFolder(const fs::path& folder,
                               const std::unordered_set<std::string>& produced,
                               const std::unordered_set<std::string>& kept,
                               const ExportRecord& record) {
    FolderTidying tidying;
    std::vector<std::string> names;
    FolderListing listing(folder, FolderListing::Listed::Everything);
    for (std::string_view name; listing.Next(name);) names.emplace_back(name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // Leftover temporaries are neither removed nor listed as foreign here;
        // RemoveLeftoverTemporaries deals with them.
        if (produced.contains(name) || kept.contains(name) || IsLeftoverTemporary(name)) continue;
        const fs::path path = folder / PathFromText(name);
        const auto recorded = record.find(name);
        // A subfolder or link lands here even if its name is recorded, since StillAsWritten
        // accepts regular files only.
        if (recorded == record.end() || !StillAsWritten(path, recorded->second)) {
            tidying.foreign.push_back(name);
            continue;
        }
        std::error_code removeError;
        fs::remove(path, removeError);
        // A file that vanished in the meantime gives no error, so it counts as removed.
        if (!removeError) {
            tidying.removed.push_back(name);
        } else {
            tidying.notRemoved.emplace_back(name, FileReason(removeError));
        }
    }
    return tidying;
}

}  // namespace picon
