#include "picons/picon_scan.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/folder_layout.h"
#include "base/picture_format.h"
#include "fileio/folder_listing.h"
#include "picons/picon_names.h"

namespace picon {

namespace {

namespace fs = std::filesystem;

// The names of the picons kept from a folder, in one buffer so that a folder of many
// thousand files costs a handful of allocations. Each name remembers when it was added.
class Listing {
public:
    void Add(std::string_view name) {
        spans_.push_back({0, static_cast<uint32_t>(names_.size()),
                          static_cast<uint32_t>(name.size()),
                          static_cast<uint32_t>(spans_.size())});
        names_ += name;
    }

    // Byte-wise order of the names, so that the tables never depend on the file system's
    // own order: the matching passes pick the first of several picons with equal keys.
    void Sort() {
        const std::string_view names(names_);
        // Picon names of one scheme share their first pieces ("1_0_1_"), which cannot decide
        // the order; the eight bytes after them mostly can, as a key compared in one step.
        const size_t skip = CommonPrefix();
        for (Span& s : spans_) {
            for (size_t i = skip; i < skip + 8; ++i) {
                s.key = s.key << 8 | (i < s.size ? static_cast<uint8_t>(names[s.offset + i]) : 0);
            }
        }
        std::sort(spans_.begin(), spans_.end(), [names](const Span& a, const Span& b) {
            if (a.key != b.key) return a.key < b.key;
            return names.substr(a.offset, a.size) < names.substr(b.offset, b.size);
        });
    }

    size_t Size() const { return spans_.size(); }
    std::string_view Name(size_t i) const {
        return std::string_view(names_).substr(spans_[i].offset, spans_[i].size);
    }
    // When the i-th name was added: 0 for the first Add.
    uint32_t Added(size_t i) const { return spans_[i].added; }

private:
    // `key` holds eight bytes of the name past the shared start, big-endian, padded with 0,
    // a byte no file name holds: different keys order two names as their bytes do.
    struct Span {
        uint64_t key;
        uint32_t offset;
        uint32_t size;
        uint32_t added;
    };

    size_t CommonPrefix() const {
        if (spans_.empty()) return 0;
        const std::string_view names(names_);
        const std::string_view first = names.substr(spans_[0].offset, spans_[0].size);
        size_t common = first.size();
        for (const Span& s : spans_) {
            const std::string_view name = names.substr(s.offset, std::min<size_t>(s.size, common));
            common = std::mismatch(name.begin(), name.end(), first.begin()).first - name.begin();
        }
        return common;
    }

    std::string names_;
    std::vector<Span> spans_;
};

// SatLongitudeList as a sorted set: the same answers as IsLongitudeListed without walking
// the list once per file.
class LongitudeSet {
public:
    explicit LongitudeSet(const std::vector<int32_t>& list) : values_(list) {
        std::sort(values_.begin(), values_.end());
        values_.erase(std::unique(values_.begin(), values_.end()), values_.end());
    }
    bool Contains(int32_t value) const {
        return std::binary_search(values_.begin(), values_.end(), value);
    }

private:
    std::vector<int32_t> values_;
};

// Reads every name as it comes from the listing, while it is at hand, and drops the picons
// `parse` does not keep (those of satellites out of use) at once; only the kept ones are
// ordered and given their path.
template <class Record, class Parse>
void ScanInto(std::vector<Record>& table, const fs::path& folder, const std::string& prefix,
              Parse parse) {
    std::vector<Record> found;
    Listing listing;
    FolderListing folderFiles(folder);
    for (std::string_view name; folderFiles.Next(name);) {
        if (!parse(name, found.emplace_back())) {
            found.pop_back();
            continue;
        }
        listing.Add(name);
    }
    listing.Sort();
    table.reserve(table.size() + found.size());
    for (size_t i = 0; i < listing.Size(); ++i) {
        Record& record = found[listing.Added(i)];
        const std::string_view name = listing.Name(i);
        record.FileName.reserve(prefix.size() + name.size());
        record.FileName = prefix;
        record.FileName += name;
        table.push_back(std::move(record));
    }
}

}  // namespace

bool IsLongitudeListed(const ParseTables& tables, int32_t value) {
    return std::find(tables.SatLongitudeList.begin(), tables.SatLongitudeList.end(), value) !=
           tables.SatLongitudeList.end();
}

void ScanPiconFolder(ParseTables& tables, const fs::path& folder, PiconKind kind) {
    // A picon folder that is missing or cannot be read is not the user's problem to hear
    // about: the parse goes on with the picons found so far, and the reports show what
    // matched. So such a folder ends its scan quietly. Running out of memory is not such a
    // failure: it ends the parse, rather than passing for a folder without picons.
    std::error_code ec;
    const fs::path resolved = fs::canonical(folder, ec);
    if (ec) return;
    std::string prefix = PathText(resolved);
    if (prefix.empty() || prefix.back() != static_cast<char>(fs::path::preferred_separator)) {
        prefix += static_cast<char>(fs::path::preferred_separator);
    }
    const LongitudeSet longitudes(tables.SatLongitudeList);
    switch (kind) {
        case PiconKind::E2:
            ScanInto(tables.E2PiconList, resolved, prefix, [&](std::string_view n, Te2Picon& r) {
                ParseE2PiconName(n, r);
                return longitudes.Contains(r.Position);
            });
            break;
        case PiconKind::Spark:
            ScanInto(tables.SparkPiconList, resolved, prefix,
                     [&](std::string_view n, TSparkPicon& r) {
                         ParseSparkPiconName(n, r);
                         return longitudes.Contains(r.Position);
                     });
            break;
        case PiconKind::Name:
            // A name says nothing of a satellite; only the pictures the export can read count.
            ScanInto(tables.NamePiconList, resolved, prefix, [](std::string_view n, TNamePicon& r) {
                r.Stem = NamePiconStem(n);
                return !r.Stem.empty();
            });
            break;
    }
}

std::string_view NamePiconStem(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    if (PictureFormatOf(fileName) == PictureFormat::Other) return {};
    return fileName.substr(0, dot);
}

void ScanPicons(ParseTables& tables, const StatusFn& status) {
    const fs::path base = PathFromText(tables.BaseDir);
    status("Поиск пиконов в директории \"E2_Picon\"");
    ScanPiconFolder(tables, base / kE2PiconFolder, PiconKind::E2);
    status("Поиск пиконов в директории \"Spark_Picon\"");
    ScanPiconFolder(tables, base / kSparkPiconFolder, PiconKind::Spark);
    // The folder of picons named by channel name is optional; without it the parse says
    // and does exactly what it always did.
    std::error_code ec;
    if (fs::is_directory(base / kNamePiconFolder, ec)) {
        tables.NamePiconFolder = true;
        status("Поиск пиконов в директории \"SNP_Picon\"");
        ScanPiconFolder(tables, base / kNamePiconFolder, PiconKind::Name);
    }
    status("Парсинг окончен");
}

}  // namespace picon
