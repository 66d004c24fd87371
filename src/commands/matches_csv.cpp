/*
 * Builds two CSV texts in memory from the parse tables: the matches list and the suggestions list.
 * Both put the byte order mark and a fixed header first, then send each row through AppendRecord,
 * which decodes the fields and lets AppendField quote them. Both number channels by their place in
 * ChanelList, so a row of one list can be looked up in the other.
 */
#include "commands/matches_csv.h"

#include <charconv>
#include <span>

#include "base/utf8.h"
#include "picons/receiver_files.h"

namespace picon {

namespace {

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a "b" becomes "a ""b""", while plain text goes out untouched.
void AppendField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char ch : field) {
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
}

void AppendRecord(std::string& out, std::span<const std::string> fields) {
    bool first = true;
    for (const std::string& field : fields) {
        if (!first) out += ',';
        first = false;
        // Picon paths are the file system's bytes; the list is UTF-8 text like every other
        // output, a byte that is no UTF-8 shown as U+FFFD.
        AppendField(out, DecodeUtf8(field));
    }
    out += "\r\n";
}

// Three decimals with a dot, whatever the locale says.
std::string ScoreText(double score) {
    // The text has to fit these 16 characters; a score from 0 to 1 takes five, as 0.8736 gives
    // "0.874". to_chars writes no terminating zero, so the string is cut at end.ptr.
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, score, std::chars_format::fixed, 3);
    return std::string(text, end.ptr);
}

}  // namespace

std::string_view HowCode(const PiconHow& how) {
    switch (how.Rule) {
        case PiconRule::Pass1:
            return "pass1";
        case PiconRule::Pass2:
            return "pass2";
        case PiconRule::Pass3:
            return "pass3";
        case PiconRule::Pass4:
            return "pass4";
        case PiconRule::Pass5:
            return "pass5";
        case PiconRule::Pass6:
            return "pass6";
        case PiconRule::Name:
            return "name";
        case PiconRule::Hand:
            return "hand";
        // Both rules share the code "none", so the list does not tell a picon taken away from one
        // never found.
        case PiconRule::None:
        case PiconRule::Removed:
            break;
    }
    return "none";
}

std::string MatchesCsv(const ParseTables& tables) {
    std::string out = "\xEF\xBB\xBF";
    out += kMatchesHeader;
    out += "\r\n";
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) {
        const TChanel& c = tables.ChanelList[i];
        // A channel whose transponder is missing has no satellite, transponder keys or
        // Spark name: those fields stay empty.
        const int32_t tpIndex = tables.FindTp(c.SatKey, c.TpKey);
        const Ttp* tp = tpIndex < 0 ? nullptr : &tables.TpList[static_cast<size_t>(tpIndex)];
        const TReceiverFile* file = ReceiverFileOf(tables, i);
        // Zero means no polarization is known. Without the test a zero character would end up
        // inside the field.
        const std::string polarization =
            tp && tp->Polarization != 0 ? std::string(1, tp->Polarization) : std::string();
        // The order must follow kMatchesHeader, twelve columns in all; a column added or moved
        // there has to change here too.
        const std::string fields[] = {
            std::to_string(i + 1),
            c.Provider,
            c.Name,
            tp ? tp->SatName : std::string(),
            tp ? std::to_string(tp->Frequency) : std::string(),
            polarization,
            std::to_string(c.Sid),
            tp ? std::to_string(tp->Tsid) : std::string(),
            tp ? std::to_string(tp->Onid) : std::string(),
            std::string(HowCode(c.How)),
            c.PiconFile,
            file ? file->SparkName : std::string(),
        };
        AppendRecord(out, fields);
    }
    return out;
}

std::string SuggestionsCsv(const ParseTables& tables) {
    std::string out = "\xEF\xBB\xBF";
    out += kSuggestionsHeader;
    out += "\r\n";
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) {
        const TChanel& c = tables.ChanelList[i];
        // This skips channels whose picon was removed by hand as well, although the matches list
        // shows "none" for them too.
        if (c.How.Rule != PiconRule::None) continue;
        for (size_t rank = 0; rank < c.Suggestions.size(); ++rank) {
            const TNameSuggestion& s = c.Suggestions[rank];
            const std::string_view file(s.FileName);
            // The order follows kSuggestionsHeader. With BaseDir "/w/", the file
            // "/w/SNP_Picon/a.png" is listed as "SNP_Picon/a.png"; a path that does not start with
            // BaseDir stays whole.
            const std::string fields[] = {
                std::to_string(i + 1),
                c.Name,
                std::to_string(rank + 1),
                std::string(file.starts_with(tables.BaseDir) ? file.substr(tables.BaseDir.size())
                                                             : file),
                ScoreText(s.Score),
            };
            AppendRecord(out, fields);
        }
    }
    return out;
}

}  // namespace picon
