#include "export/export_record.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "fileio/folder_listing.h"
#include "fileio/path_text.h"
#include "fileio/whole_file.h"

namespace picon {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader =
    "# picon-converter: the files the last export wrote into the folder on the next line\n";

// FNV-1a: small, fast enough for pictures of a few kilobytes, and the same on every platform.
uint64_t Fnv1a(std::span<const uint8_t> bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The folder as the record names it: absolute, without "..", through its symbolic links, so
// that the window and the batch command started elsewhere find the same record.
std::string FolderIdentity(const fs::path& folder) {
    std::error_code error;
    fs::path path = fs::weakly_canonical(folder, error);
    if (error) path = fs::absolute(folder, error).lexically_normal();
    if (error) path = folder.lexically_normal();
    return PathText(path);
}

template <class Number>
bool ReadNumber(std::string_view text, Number& value, int base) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

RecordedFile RecordOf(std::span<const uint8_t> bytes) { return {bytes.size(), Fnv1a(bytes)}; }

std::string ExportRecordPath(const std::string& stateFolder, const fs::path& outputFolder) {
    if (stateFolder.empty()) return {};
    const std::string identity = FolderIdentity(outputFolder);
    return PathText(PathFromText(stateFolder) / ("export-" + Hex(Fnv1a(Bytes(identity))) + ".txt"));
}

ExportRecord ReadExportRecord(const std::string& recordPath, const fs::path& outputFolder) {
    ExportRecord record;
    if (recordPath.empty()) return record;
    std::string text;
    if (TryReadWholeFile(recordPath, text)) return record;
    std::string_view rest(text);
    auto nextLine = [&rest]() {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        return line;
    };
    if (nextLine() != kHeader.substr(0, kHeader.size() - 1)) return record;
    // Two folders whose names give the same hash do not take each other's record.
    if (nextLine() != FolderIdentity(outputFolder)) return record;
    while (!rest.empty()) {
        const std::string_view line = nextLine();
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) continue;
        RecordedFile file;
        const std::string_view name = line.substr(tab2 + 1);
        if (name.empty() || !ReadNumber(line.substr(0, tab1), file.size, 10) ||
            !ReadNumber(line.substr(tab1 + 1, tab2 - tab1 - 1), file.hash, 16)) {
            continue;
        }
        record[std::string(name)] = file;
    }
    return record;
}

std::error_code WriteExportRecord(const std::string& recordPath, const fs::path& outputFolder,
                                  const ExportRecord& record) {
    std::error_code error;
    fs::create_directories(PathFromText(recordPath).parent_path(), error);
    if (error) return error;
    std::vector<const ExportRecord::value_type*> files;
    files.reserve(record.size());
    for (const auto& file : record) files.push_back(&file);
    std::sort(files.begin(), files.end(), [](auto* a, auto* b) { return a->first < b->first; });
    std::string text(kHeader);
    text += FolderIdentity(outputFolder) + '\n';
    for (const auto* file : files) {
        text += std::to_string(file->second.size) + '\t' + Hex(file->second.hash) + '\t' +
                file->first + '\n';
    }
    return TryWriteFileReplacing(recordPath, Bytes(text), WriteMode::Durable);
}

bool StillAsWritten(const fs::path& file, const RecordedFile& recorded) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (error || !fs::is_regular_file(status)) return false;
    if (fs::file_size(file, error) != recorded.size || error) return false;
    std::vector<uint8_t> bytes;
    if (TryReadWholeFile(PathText(file), bytes)) return false;
    return RecordOf(bytes) == recorded;
}

bool IsLeftoverTemporary(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(".tmp")) return false;
    name.remove_suffix(4);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot <= 1 || dot + 1 == name.size()) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

void RemoveLeftoverTemporaries(const fs::path& folder) {
    std::vector<fs::path> leftovers;
    FolderListing listing(folder, FolderListing::Listed::Everything);
    for (std::string_view name; listing.Next(name);) {
        if (IsLeftoverTemporary(name)) leftovers.push_back(folder / PathFromText(name));
    }
    for (const fs::path& path : leftovers) {
        std::error_code ignored;
        if (fs::is_regular_file(fs::symlink_status(path, ignored))) fs::remove(path, ignored);
    }
}

FolderTidying TidyOutputFolder(const fs::path& folder,
                               const std::unordered_set<std::string>& produced,
                               const ExportRecord& record) {
    FolderTidying tidying;
    std::vector<std::string> names;
    FolderListing listing(folder, FolderListing::Listed::Everything);
    for (std::string_view name; listing.Next(name);) names.emplace_back(name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // A temporary file now is another export's, still writing: not ours to judge.
        if (produced.contains(name) || IsLeftoverTemporary(name)) continue;
        const fs::path path = folder / PathFromText(name);
        const auto recorded = record.find(name);
        if (recorded == record.end() || !StillAsWritten(path, recorded->second)) {
            tidying.foreign.push_back(name);
            continue;
        }
        std::error_code removeError;
        fs::remove(path, removeError);
        if (!removeError) {
            tidying.removed.push_back(name);
        } else {
            tidying.notRemoved.emplace_back(name, removeError.message());
        }
    }
    return tidying;
}

}  // namespace picon
