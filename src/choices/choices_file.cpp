/*
 * Keeps hand-made picon choices in a tab-separated text file and puts them back on the channels.
 * FormatChoiceLine and ParseChoiceLine share one field order, so a change to one needs the same
 * change to the other. ApplyChoices reads the file, finds a channel for each line through
 * FindChannel and edits the tables; an unreadable file or a bad line becomes a message. SaveChoice
 * goes the other way, from one channel's present state to a rewritten file, and reports failure by
 * throwing PiconError.
 */
#include "choices/choices_file.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "fileio/folder_listing.h"
#include "fileio/whole_file.h"
#include "import/text_convert.h"

namespace picon {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNone = "none";
constexpr size_t kFieldCount = 8;
constexpr std::string_view kHeader =
    "# picon-converter: picons picked by hand. One line per channel, fields separated by a tab:\n"
    "# position frequency polarization sid tsid onid name picon (relative to the working "
    "folder, or none)\n";

// Keeps a name or path on one line and in one field. The backslash itself is doubled so that a
// literal backslash followed by t does not come back as a tab.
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

// Undoes Escape. A backslash at the end, or before a character other than these four, is damage
// and returns false, with the part read so far left in `out`.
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

// The whole field must be a number: "12x" fails because ptr stops before the end, though 12 is
// already stored, and a value beyond int32_t fails through ec. A minus sign is accepted, spaces
// and a leading plus are not.
bool ReadInt(std::string_view text, int32_t& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Gives one field more than there are tabs, empty ones included: two tabs side by side have an
// empty field between them. The views point into the text behind `line`, which must outlive them.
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
    // Empty lines are kept so that the index plus one is the line number an editor shows. A final
    // line feed adds no line: "a\r\nb\n" gives "a" and "b".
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

// The core's paths are UTF-8 text; on Windows a plain std::string would be read in the
// ANSI code page.
fs::path Utf8Path(std::string_view text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

bool IsComment(std::string_view line) { return line.empty() || line.front() == '#'; }

// A damaged line is quoted as it stands, and the window and the batch command print these
// messages as text: every byte that is no UTF-8 character shows as U+FFFD.
std::string LineMessage(const std::string& file, size_t number, const std::string& problem) {
    return DecodeUtf8(file + ", строка " + std::to_string(number) + ": " + problem);
}

// The file's lines; none when it does not exist. Throws PiconError when it cannot be read.
std::optional<std::vector<std::string>> ReadChoices(const std::string& file) {
    std::string text;
    const std::error_code error = TryReadWholeFile(file, text);
    if (error == std::errc::no_such_file_or_directory) return std::nullopt;
    if (error) throw PiconError(file + ": не удалось прочитать: " + error.message());
    return SplitLines(text);
}

// Decides which old line SaveChoice replaces. Beside the name an equal position is enough, so a
// channel whose other keys were renumbered replaces its old line instead of gaining a second.
bool SameChannel(const Choice& a, const Choice& b) {
    return a.Name == b.Name && (a.Keys == b.Keys || a.Keys.Position == b.Keys.Position);
}

// The channel a choice is for: of the channels with its keys the one of its name, else the
// first; failing the keys, the first of its name on a transponder of its position. `keys`
// holds every channel's keys, found once for the whole file.
int32_t FindChannel(const ParseTables& tables, const std::vector<std::optional<ChoiceKeys>>& keys,
                    const Choice& choice) {
    // Second-best finds, used after the loop because a full match later in the list still beats
    // them. With channel 0 matching by keys, 1 by name and position, and 2 by keys and name, 2 is
    // returned; without channel 2 it is 0.
    int32_t byKeys = -1, byName = -1;
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) {
        if (!keys[i]) continue;
        const bool sameName = tables.ChanelList[i].Name == choice.Name;
        if (*keys[i] == choice.Keys) {
            if (sameName) return static_cast<int32_t>(i);
            if (byKeys < 0) byKeys = static_cast<int32_t>(i);
        } else if (sameName && byName < 0 && keys[i]->Position == choice.Keys.Position) {
            byName = static_cast<int32_t>(i);
        }
    }
    return byKeys >= 0 ? byKeys : byName;
}

}  // namespace

void TakePiconAway(TChanel& channel) {
    // The channel counts again as one without picon, and no longer shares one.
    channel.HasPicon = false;
    channel.PiconFile.clear();
    channel.IsDuplicate = false;
    channel.DuplicateNote.clear();
    channel.How = {PiconRule::Removed};
}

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
    // Without polarization the field stays empty but its tabs are still written, which keeps the
    // count at eight: 130, 11766, 0, 1, 2, 3, "A" and no picon give
    // "130\t11766\t\t1\t2\t3\tA\tnone".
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
    // Field 2 is left out because it is a letter; it is read below, as are the name and the picon.
    // The first bad number in this order is the one reported.
    const Number numbers[] = {{f[0], &choice.Keys.Position, "позиция"},
                              {f[1], &choice.Keys.Frequency, "частота"},
                              {f[3], &choice.Keys.Sid, "sid"},
                              {f[4], &choice.Keys.Tsid, "tsid"},
                              {f[5], &choice.Keys.Onid, "onid"}};
    for (const Number& n : numbers) {
        if (!ReadInt(n.text, *n.value)) {
            return std::string(n.name) + " не число: \"" + std::string(n.text) + "\"";
        }
    }
    std::string polarization;
    // Empty is allowed and becomes 0, matching what FormatChoiceLine writes. The size is checked
    // after unescaping, because one escaped character takes two in the file.
    if (!Unescape(f[2], polarization) || polarization.size() > 1) {
        return "поляризация не одна буква: \"" + std::string(f[2]) + "\"";
    }
    choice.Keys.Polarization = polarization.empty() ? 0 : polarization[0];
    if (!Unescape(f[6], choice.Name)) return "неверный знак после \\ в имени канала";
    if (f[7] == kNone) {
        choice.Picon.reset();
        return {};
    }
    std::string picon;
    if (!Unescape(f[7], picon)) return "неверный знак после \\ в пути пикона";
    // A removal is written as none, so an empty field is neither a pick nor a removal.
    if (picon.empty()) return "пустой путь пикона";
    choice.Picon = std::move(picon);
    return {};
}

std::vector<std::string> ApplyChoices(ParseTables& tables) {
    // A second parse on the same tables must not show the messages of the first.
    tables.SkippedChoices.clear();
    const std::string file = ChoicesFilePath(tables.BaseDir);
    std::optional<std::vector<std::string>> lines;
    try {
        lines = ReadChoices(file);
    } catch (const PiconError& e) {
        tables.SkippedChoices.push_back(DecodeUtf8(e.what()));
        return tables.SkippedChoices;
    }
    if (!lines) return {};
    const fs::path base = Utf8Path(tables.BaseDir);
    std::vector<std::optional<ChoiceKeys>> keys;
    keys.reserve(tables.ChanelList.size());
    // Filled in the order of ChanelList, because FindChannel reads both with one index.
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) keys.push_back(ChannelKeys(tables, i));
    // Lines apply in file order, so of two lines for one channel the later one that can be applied
    // decides.
    for (size_t n = 0; n < lines->size(); ++n) {
        const std::string& line = (*lines)[n];
        if (IsComment(line)) continue;
        Choice choice;
        if (const std::string problem = ParseChoiceLine(line, choice); !problem.empty()) {
            tables.SkippedChoices.push_back(LineMessage(file, n + 1, problem));
            continue;
        }
        const int32_t index = FindChannel(tables, keys, choice);
        if (index < 0) {
            tables.SkippedChoices.push_back(
                LineMessage(file, n + 1, "канал \"" + choice.Name + "\" не найден"));
            continue;
        }
        TChanel& c = tables.ChanelList[static_cast<size_t>(index)];
        if (!choice.Picon) {
            TakePiconAway(c);
            continue;
        }
        // An absolute path in the file replaces `base` under the / operator, which is how a picon
        // on another drive is found again.
        const fs::path picon = (base / Utf8Path(*choice.Picon)).lexically_normal();
        std::error_code error;
        // The overload with an error_code does not throw for a path it cannot examine; it returns
        // false, so that one choice is skipped, its channel stays as it was and the later lines
        // still apply.
        if (!fs::is_regular_file(picon, error)) {
            tables.SkippedChoices.push_back(
                LineMessage(file, n + 1, "пикон \"" + *choice.Picon + "\" не найден"));
            continue;
        }
        c.HasPicon = true;
        c.PiconFile = PathText(picon);
        c.How = {PiconRule::Hand};
    }
    return tables.SkippedChoices;
}

void SaveChoice(const ParseTables& tables, size_t index) {
    const TChanel& c = tables.ChanelList[index];
    const std::string file = ChoicesFilePath(tables.BaseDir);
    // Without keys no line could lead a later parse back to this channel, so the file is not
    // touched.
    const std::optional<ChoiceKeys> keys = ChannelKeys(tables, index);
    if (!keys) {
        throw PiconError("Выбор не сохранён в " + file + ": у канала \"" + c.Name +
                         "\" нет транспондера в \"sat.xml\"");
    }
    Choice choice{*keys, c.Name, std::nullopt};
    if (c.HasPicon) {
        const fs::path picon = Utf8Path(c.PiconFile).lexically_normal();
        // With the folder "/w/", "/w/p/a.png" becomes "p/a.png" and "/x/a.png" becomes
        // "../x/a.png".
        fs::path relative = picon.lexically_relative(Utf8Path(tables.BaseDir));
        // A picon on another drive has no path from the working folder; it keeps its own.
        if (relative.empty()) relative = picon;
        // The generic form has forward slashes on every platform, so a file written on Windows
        // also reads elsewhere.
        const std::u8string text = relative.generic_u8string();
        choice.Picon = std::string(text.begin(), text.end());
    }

    std::vector<std::string> lines;
    if (std::optional<std::vector<std::string>> old = ReadChoices(file)) {
        lines = std::move(*old);
    } else {
        lines = SplitLines(kHeader);
    }
    const std::string newLine = FormatChoiceLine(choice);
    bool placed = false;
    std::string text;
    for (const std::string& line : lines) {
        Choice old;
        // Comments and damaged lines fail this test and are copied in their place. The first line
        // of the channel gives way to the new one and further ones are dropped, so the channel
        // ends with a single line.
        if (!IsComment(line) && ParseChoiceLine(line, old).empty() && SameChannel(old, choice)) {
            if (placed) continue;
            placed = true;
            text += newLine + '\n';
            continue;
        }
        text += line + '\n';
    }
    if (!placed) text += newLine + '\n';
    WriteFileReplacing(file, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

}  // namespace picon
