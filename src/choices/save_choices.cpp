#include "choices/save_choices.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/folder_layout.h"
#include "choices/choice_line.h"
#include "choices/choice_resolution.h"
#include "choices/choices_file.h"
#include "fileio/folder_listing.h"
#include "fileio/folder_lock.h"
#include "fileio/path_text.h"
#include "fileio/whole_file.h"

namespace picon {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader =
    "# picon-converter: picons picked by hand. One line per channel, fields separated by a tab:\n"
    "# position frequency polarization sid tsid onid name picon (relative to the working "
    "folder, or none)\n";

// A save killed before its rename leaves its temporary file; only a holder of the lock writes
// one, so under the lock every one of them is a leftover.
void RemoveLeftoverTemporaries(const std::string& baseDir) {
    const std::string prefix = "." + std::string(kChoicesFileName) + ".";
    const fs::path folder = PathFromText(baseDir);
    std::vector<fs::path> leftovers;
    FolderListing listing(folder, FolderListing::Listed::Everything);
    for (std::string_view name; listing.Next(name);) {
        if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
        const std::string_view number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        if (number.empty() ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        leftovers.push_back(folder / PathFromText(name));
    }
    for (const fs::path& path : leftovers) {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
}

// Rewrites the lines of the channels `indices` under the folder's lock: with `keep` each
// channel's line says its picon now (or none), without it the lines go. A line is the
// channel's when it carries the channel's keys or applies to the channel as ApplyChoices reads
// it; every other line stays as it is, damaged ones included.
void RewriteChoices(const ParseTables& tables, const std::vector<size_t>& indices, bool keep) {
    const std::string file = ChoicesFilePath(tables.BaseDir);
    const std::string notSaved = "Выбор не сохранён в " + file + ": ";
    const std::vector<std::optional<ChoiceKeys>> keys = AllChannelKeys(tables);
    std::vector<Choice> fresh;
    for (size_t index : indices) {
        const TChanel& c = tables.ChanelList[index];
        if (!keys[index]) {
            throw PiconError(notSaved + "у канала \"" + c.Name +
                             "\" нет транспондера в \"sat.xml\"");
        }
        // Channels of the same keys are one line.
        if (std::any_of(fresh.begin(), fresh.end(),
                        [&](const Choice& f) { return f.Keys == *keys[index]; })) {
            continue;
        }
        Choice choice{*keys[index], c.Name, std::nullopt};
        if (c.HasPicon) {
            const fs::path picon = PathFromText(c.PiconFile).lexically_normal();
            fs::path relative = picon.lexically_relative(PathFromText(tables.BaseDir));
            // A picon on another drive has no path from the working folder; it keeps its own.
            if (relative.empty()) relative = picon;
            const std::u8string text = relative.generic_u8string();
            choice.Picon = std::string(text.begin(), text.end());
        }
        fresh.push_back(std::move(choice));
    }

    // Two windows saving at once: the second reads what the first wrote.
    const FolderLock lock(PathText(PathFromText(tables.BaseDir)));
    if (lock.error()) throw PiconError(notSaved + Reason(lock.error()));
    RemoveLeftoverTemporaries(tables.BaseDir);
    std::optional<std::vector<std::string>> old;
    if (const std::error_code error = ReadChoices(file, old)) {
        throw PiconError(notSaved + "файл не прочитан: " + Reason(error));
    }
    const std::vector<std::string> lines = old ? std::move(*old) : SplitLines(kHeader);

    std::vector<Choice> parsed(lines.size());
    std::vector<const Choice*> choices;
    std::vector<size_t> lineOf;
    for (size_t n = 0; n < lines.size(); ++n) {
        if (IsComment(lines[n]) || !ParseChoiceLine(lines[n], parsed[n]).empty()) continue;
        choices.push_back(&parsed[n]);
        lineOf.push_back(n);
    }
    const std::vector<Resolution> resolutions = ResolveChoices(tables, keys, choices);
    std::vector<char> replaced(lines.size(), 0);
    for (size_t k = 0; k < choices.size(); ++k) {
        const bool sameKeys = std::any_of(fresh.begin(), fresh.end(), [&](const Choice& f) {
            return f.Keys == choices[k]->Keys;
        });
        const bool appliesHere = std::any_of(
            resolutions[k].channels.begin(), resolutions[k].channels.end(), [&](size_t i) {
                return std::find(indices.begin(), indices.end(), i) != indices.end();
            });
        if (sameKeys || appliesHere) replaced[lineOf[k]] = 1;
    }

    std::string freshText;
    if (keep) {
        for (const Choice& choice : fresh) freshText += FormatChoiceLine(choice) + '\n';
    }
    bool placed = false;
    std::string text;
    for (size_t n = 0; n < lines.size(); ++n) {
        if (!replaced[n]) {
            text += lines[n] + '\n';
        } else if (!placed) {
            placed = true;  // the channel's new lines stand where its old one stood
            text += freshText;
        }
    }
    if (!placed) text += freshText;
    const std::error_code error = TryWriteFileReplacing(
        file, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, WriteMode::Durable);
    if (error) throw PiconError(notSaved + Reason(error));
}

}  // namespace

void SaveChoices(const ParseTables& tables, const std::vector<size_t>& indices) {
    RewriteChoices(tables, indices, true);
}

void ForgetChoices(const ParseTables& tables, const std::vector<size_t>& indices) {
    RewriteChoices(tables, indices, false);
}

void SaveChoice(const ParseTables& tables, size_t index) { SaveChoices(tables, {index}); }

}  // namespace picon
