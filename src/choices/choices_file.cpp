#include "choices/choices_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "base/file_reason.h"
#include "base/utf8.h"
#include "fileio/folder_listing.h"
#include "fileio/folder_lock.h"
#include "fileio/path_text.h"
#include "fileio/whole_file.h"
#include "picons/receiver_files.h"

namespace picon {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNone = "none";
constexpr size_t kFieldCount = 8;
constexpr std::string_view kHeader =
    "# picon-converter: picons picked by hand. One line per channel, fields separated by a tab:\n"
    "# position frequency polarization sid tsid onid name picon (relative to the working "
    "folder, or none)\n";

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

bool ReadInt(std::string_view text, int32_t& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// The lines of the file, without line ends; a byte order mark an editor put first goes.
std::vector<std::string> SplitLines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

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

bool IsComment(std::string_view line) { return line.empty() || line.front() == '#'; }

// A field of the user's file as a message quotes it: a damaged line may hold anything, and a
// field of megabytes must not fill the report. Cut at a character's start.
std::string Quoted(std::string_view text) {
    constexpr size_t kLongest = 80;
    if (text.size() <= kLongest) return std::string(text);
    size_t end = kLongest;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "…";
}

// A damaged line is quoted as it stands, and the window and the batch command print these
// messages as text: every byte that is no UTF-8 character shows as U+FFFD.
std::string LineMessage(const std::string& file, size_t number, const std::string& problem) {
    return DecodeUtf8(file + ", строка " + std::to_string(number) + ": " + problem);
}

// The file's lines; none when it does not exist; the system's error when it cannot be read.
// Only a regular file is read: a pipe of that name would never end.
std::error_code ReadChoices(const std::string& file,
                            std::optional<std::vector<std::string>>& lines) {
    std::string text;
    const std::error_code error = TryReadRegularFile(file, text);
    if (error == std::errc::no_such_file_or_directory) return {};
    if (!error) lines = SplitLines(text);
    return error;
}

// The channels one line of the file applies to, or why it applies to none.
struct Resolution {
    std::vector<size_t> channels;
    bool ambiguous = false;  // its name fell back onto several channels of its position
};

// Which channels each choice applies to. A choice applies to every channel that carries its
// keys and its name (identical entries of tv_prog.xml share one line); failing those, to the
// channels that carry its keys and no other choice claims by keys and name (a renamed
// channel). Only a choice that no channel matches by keys falls back on its name (a channel
// whose keys were renumbered): onto the one channel of that name on its position that no
// other choice claims by keys; with several such channels it is ambiguous and applies to
// none. `keys` holds every channel's keys, found once.
std::vector<Resolution> ResolveChoices(const ParseTables& tables,
                                       const std::vector<std::optional<ChoiceKeys>>& keys,
                                       const std::vector<const Choice*>& choices) {
    const size_t count = tables.ChanelList.size();
    std::vector<Resolution> resolutions(choices.size());
    std::vector<char> claimed(count, 0);
    std::vector<char> byKeys(choices.size(), 0);  // some channel carries the choice's keys
    for (size_t n = 0; n < choices.size(); ++n) {
        for (size_t i = 0; i < count; ++i) {
            if (!keys[i] || *keys[i] != choices[n]->Keys) continue;
            byKeys[n] = 1;
            if (tables.ChanelList[i].Name == choices[n]->Name) {
                resolutions[n].channels.push_back(i);
                claimed[i] = 1;
            }
        }
    }
    for (size_t n = 0; n < choices.size(); ++n) {
        if (!byKeys[n] || !resolutions[n].channels.empty()) continue;
        for (size_t i = 0; i < count; ++i) {
            if (keys[i] && *keys[i] == choices[n]->Keys && !claimed[i])
                resolutions[n].channels.push_back(i);
        }
    }
    for (const Resolution& r : resolutions)
        for (size_t i : r.channels) claimed[i] = 1;
    for (size_t n = 0; n < choices.size(); ++n) {
        if (byKeys[n]) continue;
        std::vector<size_t> named;
        for (size_t i = 0; i < count; ++i) {
            if (keys[i] && !claimed[i] && keys[i]->Position == choices[n]->Keys.Position &&
                tables.ChanelList[i].Name == choices[n]->Name) {
                named.push_back(i);
            }
        }
        if (named.size() == 1) resolutions[n].channels = std::move(named);
        resolutions[n].ambiguous = named.size() > 1;
    }
    return resolutions;
}

std::vector<std::optional<ChoiceKeys>> AllChannelKeys(const ParseTables& tables) {
    std::vector<std::optional<ChoiceKeys>> keys;
    keys.reserve(tables.ChanelList.size());
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) keys.push_back(ChannelKeys(tables, i));
    return keys;
}

}  // namespace

std::string ChoicesFilePath(const std::string& baseDir) {
    return baseDir + std::string(kChoicesFileName);
}

std::optional<ChoiceKeys> ChannelKeys(const ParseTables& tables, size_t index) {
    const TChanel& c = tables.ChanelList[index];
    const int32_t tp = tables.FindTp(c.SatKey, c.TpKey);
    if (tp < 0) return std::nullopt;
    const Ttp& t = tables.TpList[static_cast<size_t>(tp)];
    return ChoiceKeys{t.Longitude, t.Frequency, t.Polarization, c.Sid, t.Tsid, t.Onid};
}

std::string FormatChoiceLine(const Choice& c) {
    std::string line =
        std::to_string(c.Keys.Position) + '\t' + std::to_string(c.Keys.Frequency) + '\t';
    if (c.Keys.Polarization != 0) line += Escape(std::string_view(&c.Keys.Polarization, 1));
    line += '\t' + std::to_string(c.Keys.Sid) + '\t' + std::to_string(c.Keys.Tsid) + '\t' +
            std::to_string(c.Keys.Onid) + '\t' + Escape(c.Name) + '\t';
    line += c.Picon ? Escape(*c.Picon) : std::string(kNone);
    return line;
}

std::string ParseChoiceLine(std::string_view line, Choice& choice) {
    const std::vector<std::string_view> f = SplitTabs(line);
    if (f.size() != kFieldCount) {
        return "нужно " + std::to_string(kFieldCount) + " полей через табуляцию, а их " +
               std::to_string(f.size());
    }
    struct Number {
        std::string_view text;
        int32_t* value;
        const char* name;
    };
    const Number numbers[] = {{f[0], &choice.Keys.Position, "позиция"},
                              {f[1], &choice.Keys.Frequency, "частота"},
                              {f[3], &choice.Keys.Sid, "sid"},
                              {f[4], &choice.Keys.Tsid, "tsid"},
                              {f[5], &choice.Keys.Onid, "onid"}};
    for (const Number& n : numbers) {
        if (!ReadInt(n.text, *n.value)) {
            return std::string(n.name) + " не число: \"" + Quoted(n.text) + "\"";
        }
    }
    std::string polarization;
    if (!Unescape(f[2], polarization) || polarization.size() > 1) {
        return "поляризация не одна буква: \"" + Quoted(f[2]) + "\"";
    }
    choice.Keys.Polarization = polarization.empty() ? 0 : polarization[0];
    if (!Unescape(f[6], choice.Name)) return "неверный знак после \\ в имени канала";
    if (f[7] == kNone) {
        choice.Picon.reset();
        return {};
    }
    std::string picon;
    if (!Unescape(f[7], picon)) return "неверный знак после \\ в пути пикона";
    if (picon.empty()) return "пустой путь пикона";
    choice.Picon = std::move(picon);
    return {};
}

std::vector<std::string> ApplyChoices(ParseTables& tables) {
    tables.SkippedChoices.clear();
    const std::string file = ChoicesFilePath(tables.BaseDir);
    std::optional<std::vector<std::string>> lines;
    if (const std::error_code error = ReadChoices(file, lines)) {
        tables.SkippedChoices.push_back(
            DecodeUtf8("Выбор пиконов вручную не применён: " + file + ": " + FileReason(error)));
        return tables.SkippedChoices;
    }
    if (!lines) return {};
    const fs::path base = PathFromText(tables.BaseDir);
    std::vector<Choice> choices;
    std::vector<size_t> numbers;  // each choice's line number
    for (size_t n = 0; n < lines->size(); ++n) {
        const std::string& line = (*lines)[n];
        if (IsComment(line)) continue;
        Choice choice;
        if (const std::string problem = ParseChoiceLine(line, choice); !problem.empty()) {
            tables.SkippedChoices.push_back(LineMessage(file, n + 1, problem));
            continue;
        }
        choices.push_back(std::move(choice));
        numbers.push_back(n + 1);
    }
    std::vector<const Choice*> pointers;
    for (const Choice& choice : choices) pointers.push_back(&choice);
    const std::vector<Resolution> resolutions =
        ResolveChoices(tables, AllChannelKeys(tables), pointers);

    // Each receiver file takes the decision of the latest line that applies to one of its
    // channels (the window writes one line per channel, all alike; lines that disagree come from
    // edits and renumbering), and all of its channels show it, as the receiver will.
    TReceiverFileIndex& index = ReceiverFilesOf(tables);
    const std::vector<TReceiverFile>& files = index.Files;
    std::vector<int32_t> latest(files.size(), -1);  // per receiver file: the winning choice
    std::vector<char> disagree(files.size(), 0);
    std::vector<char> named(tables.ChanelList.size(), 0);
    std::vector<std::optional<std::string>> decisions(choices.size());  // picon path, none: away
    for (size_t n = 0; n < choices.size(); ++n) {
        const Choice& choice = choices[n];
        const Resolution& resolution = resolutions[n];
        if (resolution.channels.empty()) {
            tables.SkippedChoices.push_back(LineMessage(
                file, numbers[n],
                "канал \"" + Quoted(choice.Name) +
                    (resolution.ambiguous ? "\" не однозначен: на его позиции несколько "
                                            "каналов этого имени"
                                          : "\" не найден")));
            continue;
        }
        if (choice.Picon) {
            const fs::path path = (base / PathFromText(*choice.Picon)).lexically_normal();
            std::error_code error;
            if (!fs::is_regular_file(path, error)) {
                tables.SkippedChoices.push_back(
                    LineMessage(file, numbers[n],
                                "канал \"" + Quoted(choice.Name) + "\": пикон \"" +
                                    Quoted(*choice.Picon) + "\" не найден"));
                continue;
            }
            decisions[n] = PathText(path);
        }
        for (size_t i : resolution.channels) {
            named[i] = 1;
            const int32_t f = index.FileOf[i];
            if (f < 0) continue;  // no transponder: the choice's keys cannot name it
            int32_t& winner = latest[static_cast<size_t>(f)];
            if (winner >= 0 && decisions[static_cast<size_t>(winner)] != decisions[n])
                disagree[static_cast<size_t>(f)] = 1;
            winner = static_cast<int32_t>(n);  // choices are in line order
        }
    }
    for (size_t f = 0; f < files.size(); ++f) {
        if (latest[f] < 0) continue;
        const auto n = static_cast<size_t>(latest[f]);
        FileDecision decision{FileDecision::Kind::Removal, {}};
        if (decisions[n]) decision = {FileDecision::Kind::Pick, *decisions[n]};
        DecideReceiverFile(tables, files[f].Channels.front(), decision, named);
        if (disagree[f]) {
            index.Files[f].Conflict =
                TChoicesConflict{numbers[n], decisions[n].value_or(std::string())};
        }
    }
    return tables.SkippedChoices;
}

namespace {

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
    if (lock.error()) throw PiconError(notSaved + FileReason(lock.error()));
    RemoveLeftoverTemporaries(tables.BaseDir);
    std::optional<std::vector<std::string>> old;
    if (const std::error_code error = ReadChoices(file, old)) {
        throw PiconError(notSaved + "файл не прочитан: " + FileReason(error));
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
    if (error) throw PiconError(notSaved + FileReason(error));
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
