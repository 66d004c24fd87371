/*
 * Builds the memo's reports from the parse tables, which it only reads. PressReportButton refuses
 * until the tables are marked as parsed; ShowReport then chooses a builder by the report's number,
 * the builder appends its lines to a vector, and the lines are made valid UTF-8 at the end.
 * HowText words the origin of a channel's picon for the report on how channels got theirs.
 */
#include "commands/reports.h"

#include <string_view>
#include <vector>

#include "base/folder_layout.h"
#include "base/leaf_name.h"
#include "base/utf8.h"
#include "matching/duplicate_notes.h"
#include "picons/receiver_files.h"

namespace picon {

namespace {

void PiconCounts(const ParseTables& t, std::vector<std::string>& lines) {
    lines.push_back("Количество пиконов в папке \"E2_Picon\": " +
                    std::to_string(t.E2PiconList.size()));
    lines.push_back("Количество пиконов в папке \"Spark_Picon\": " +
                    std::to_string(t.SparkPiconList.size()));
    // Without the flag the line is left out altogether, so a printed 0 means that the flag was set
    // and the list is empty.
    if (t.NamePiconFolder) {
        lines.push_back("Количество пиконов в папке \"SNP_Picon\": " +
                        std::to_string(t.NamePiconList.size()));
    }
}

void UnusedPicons(const ParseTables& t, std::vector<std::string>& lines) {
    lines.push_back("Пиконы не подошедшие ни под один канал ");
    for (const Te2Picon& p : t.E2PiconList) {
        if (!p.Used) lines.push_back(p.FileName);
    }
    for (const TSparkPicon& p : t.SparkPiconList) {
        if (!p.Used) lines.push_back(p.FileName);
    }
    // The flag needs no test here, because an empty list adds no lines.
    for (const TNamePicon& p : t.NamePiconList) {
        if (!p.Used) lines.push_back(p.FileName);
    }
}

void ChannelsWithoutPicon(const ParseTables& t, std::vector<std::string>& lines) {
    lines.push_back("Каналы пиконы для которых не были найдены ");
    for (const TChanel& c : t.ChanelList) {
        if (c.HasPicon) continue;
        // A negative index means that no transponder matched the two keys. It has to be tested
        // before the cast to size_t, which would turn -1 into a huge index.
        const int32_t tp = t.FindTp(c.SatKey, c.TpKey);
        // A channel whose transponder is missing has no transponder values to print.
        std::string tsid(kNoTransponderValue), onid(kNoTransponderValue),
            frequency(kNoTransponderValue);
        if (tp >= 0) {
            const Ttp& x = t.TpList[static_cast<size_t>(tp)];
            tsid = std::to_string(x.Tsid);
            onid = std::to_string(x.Onid);
            frequency = std::to_string(x.Frequency);
        }
        // TpKey and Sid belong to the channel and are printed even without a transponder: with
        // TpKey 5 and Sid 100 the numbers then read "- - 5 100 -".
        lines.push_back(" " + c.Provider + " " + c.Name + " " + tsid + " " + onid + " " +
                        std::to_string(c.TpKey) + " " + std::to_string(c.Sid) + " " + frequency +
                        " " + c.PiconFile);
    }
}

// Serves two reports that divide the channels marked as duplicates between them: each such channel
// appears in exactly one, depending on whether its note holds the mark of a full duplicate.
void Duplicates(const ParseTables& t, bool fullDuplicates, std::vector<std::string>& lines) {
    lines.push_back(fullDuplicates ? "Каналы полные дубли самих себя" : "Каналы дубли");
    for (const TChanel& c : t.ChanelList) {
        if (!c.IsDuplicate) continue;
        std::string note = DuplicateNoteText(c.DuplicateNote);
        // The mark is searched for in the finished note text, so a change to that wording must
        // keep kFullDuplicateMark in it, or full duplicates would move to the other report.
        const bool full = note.find(kFullDuplicateMark) != std::string::npos;
        if (full == fullDuplicates) lines.push_back(c.Provider + " " + c.Name + " " + note);
    }
}

void HowChannelsGotPicons(const ParseTables& t, std::vector<std::string>& lines) {
    lines.emplace_back(kHowReportHeading);
    // Counted by index because ReceiverFileOf finds the channel's file by its position in
    // ChanelList.
    for (size_t i = 0; i < t.ChanelList.size(); ++i) {
        const TChanel& c = t.ChanelList[i];
        std::string line = c.Provider + " " + c.Name + ": " + HowText(c.How);
        if (!c.PiconFile.empty()) line += " — " + std::string(LeafName(c.PiconFile));
        // Only the first suggestion is named, and only for a channel that no rule served. One
        // whose picon was removed has the rule Removed, so it gets no suggestion here even if its
        // list holds some.
        if (c.How.Rule == PiconRule::None && !c.Suggestions.empty()) {
            line += ", предложение — " + std::string(LeafName(c.Suggestions.front().FileName));
        }
        // A channel may have no receiver file, so the pointer is tested before Conflict; the line
        // printed is the one whose choice was accepted.
        if (const TReceiverFile* file = ReceiverFileOf(t, i); file && file->Conflict) {
            line += "; разные решения в \"" + std::string(kChoicesFileName) + "\" для файла " +
                    file->SparkName + ", принята строка " + std::to_string(file->Conflict->Line);
        }
        lines.push_back(std::move(line));
    }
    // The heading appears only when there are skipped lines to put under it.
    if (t.SkippedChoices.empty()) return;
    lines.emplace_back(kSkippedChoicesHeading);
    for (const std::string& skipped : t.SkippedChoices) lines.push_back(skipped);
}

}  // namespace

std::string HowText(const PiconHow& how) {
    std::string text;
    // None, Hand and Removed return at once; only the passes and the name match go on to the end,
    // where the note about a shared picon may be added.
    switch (how.Rule) {
        case PiconRule::None:
            return "без пикона";
        case PiconRule::Pass1:
        case PiconRule::Pass3:
            // The number printed is the enumerator's own value, so renumbering PiconRule would
            // change the text of the report.
            text = "проход " + std::to_string(static_cast<int>(how.Rule)) + ", E2 с частотой";
            break;
        case PiconRule::Pass2:
        case PiconRule::Pass4:
            text = "проход " + std::to_string(static_cast<int>(how.Rule)) + ", E2 по позиции";
            break;
        case PiconRule::Pass5:
        case PiconRule::Pass6:
            text = "проход " + std::to_string(static_cast<int>(how.Rule)) + ", Spark";
            break;
        case PiconRule::Name:
            text = "по имени";
            {
                // What the name matched without: "без номера, сдвига времени и качества".
                std::vector<std::string_view> left;
                if (how.WithoutNumber) left.push_back("номера");
                if (how.WithoutTimeShift) left.push_back("сдвига времени");
                if (how.WithoutQuality) left.push_back("качества");
                for (size_t i = 0; i < left.size(); ++i) {
                    // The test for the first part must come before the test for the last, as a
                    // single part is both: it gives " без номера". Two parts give " без номера и
                    // качества", and a comma appears only from three on.
                    text += i == 0 ? " без " : i + 1 == left.size() ? " и " : ", ";
                    text += left[i];
                }
            }
            text += how.Style == NameStyle::Ascii ? ", латиница" : ", UTF-8";
            break;
        case PiconRule::Hand:
            return how.ByReceiverFile ? "вручную для общего файла на ресивере" : "вручную";
        case PiconRule::Removed:
            // Not "removed by hand": the user decided for another channel of the file.
            return how.ByReceiverFile
                       ? "без пикона: пикон общего файла на ресивере убран у другого канала"
                       : "убран вручную";
    }
    if (how.Shared) text += ", общий";
    return text;
}

std::vector<std::string> ShowReport(const ParseTables& tables, uint8_t report) {
    std::vector<std::string> lines;
    switch (report) {
        case 0:
            PiconCounts(tables, lines);
            break;
        case 1:
            UnusedPicons(tables, lines);
            break;
        case 2:
            ChannelsWithoutPicon(tables, lines);
            break;
        case 3:
            // Reports 3 and 4 share one builder; true selects the full duplicates, false the
            // others.
            Duplicates(tables, true, lines);
            break;
        case 4:
            Duplicates(tables, false, lines);
            break;
        case 5:
            HowChannelsGotPicons(tables, lines);
            break;
        default:
            break;
    }
    // Picon file names are the file system's bytes; a name that is not UTF-8 is printed
    // with U+FFFD for each bad byte, so the report stays valid text.
    for (std::string& line : lines) line = DecodeUtf8(line);
    return lines;
}

ReportPress PressReportButton(const ParseTables& tables, uint8_t report) {
    if (!tables.Parsed) return {true, {}};
    return {false, ShowReport(tables, report)};
}

bool PiconPageRefused(const ParseTables& tables) {
    return tables.ChanelList.empty() && tables.TpList.empty();
}

}  // namespace picon
