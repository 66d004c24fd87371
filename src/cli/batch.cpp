/*
 * Turns the words after "batch" into a set of options and carries them out in a fixed order:
 * parse, reports, contact sheet, CSV lists, export. The order of the words on the command line
 * changes only the order of the reports. One ParseTables object is filled by the parse and then
 * handed to each later step, so nothing after the parse runs unless it succeeded. Results go to
 * one stream, progress and errors to another, and most ways out pass through a last check that the
 * results really got written. A step that fails ends the run, and files written by earlier steps
 * stay.
 */
#include "cli/batch.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "cli/program.h"
#include "commands/contact_sheet.h"
#include "commands/export_command.h"
#include "commands/matches_csv.h"
#include "commands/parse_command.h"
#include "commands/picture_look.h"
#include "commands/reports.h"
#include "commands/working_folder.h"
#include "fileio/whole_file.h"
#include "tables/parse_tables.h"

namespace picon {

namespace {

namespace fs = std::filesystem;

// The usage text and the header promise these numbers to scripts, so changing one means changing
// those too.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The defaults describe a run with no words at all: parse, print the status line, write no files.
// An unset optional means the option was not given. The file names and the folder are never set to
// an empty string, because ReadOptions refuses one. When an option is repeated the last value
// wins, except for the reports, which add up.
struct BatchOptions {
    std::optional<std::string> dir;
    std::string priority{kPriorityDefault};
    bool keepSize = false;
    bool keepAspect = false;
    PiconBackground background = PiconBackground::Auto;
    // Kept in the order typed, repeats included: "--report 3 --report 1 --report 3" prints three
    // reports.
    std::vector<uint8_t> reports;
    bool exportPicons = false;
    std::optional<std::string> sheet;
    bool sheetEmbed = false;
    std::optional<std::string> matches;      // "-" for standard output
    std::optional<std::string> suggestions;  // "-" for standard output
    bool useChoices = true;
    bool help = false;
};

// Reads the words after "batch" into `options`; returns the problem, or empty when they
// are well formed. Every word is checked before any work starts, so a bad one leaves no
// half-done run behind.
std::string ReadOptions(const std::vector<std::string>& args, BatchOptions& options) {
    // Counted by index because an option may take the following word as its value and step past
    // it.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view word = args[i];
        std::optional<std::string> inlineValue;
        if (word.starts_with("--")) {
            // Splits at the first equals sign only, so "--sheet=a=b.html" gives the word "--sheet"
            // and the value "a=b.html". Words without the two leading dashes are left whole.
            if (const size_t eq = word.find('='); eq != std::string_view::npos) {
                inlineValue = std::string(word.substr(eq + 1));
                word = word.substr(0, eq);
            }
        }
        // An option that takes a value must be listed here as well as in the chain below;
        // otherwise its branch would see an empty value and the "=" form would be refused.
        const bool takesValue = word == "--dir" || word == "--priority" || word == "--report" ||
                                word == "--sheet" || word == "--matches" ||
                                word == "--background" || word == "--suggestions";
        if (inlineValue && !takesValue) {
            return "option " + std::string(word) + " takes no value";
        }
        std::string value;
        if (takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next word is taken whatever it looks like, which is what lets "--matches -"
                // name standard output.
                value = args[++i];
            } else {
                return "option " + std::string(word) + " needs a value";
            }
        }
        // Only noted here, and reading goes on: a bad word after --help still makes the run end as
        // bad usage.
        if (AsksForHelp(word)) {
            options.help = true;
        } else if (word == "--dir") {
            if (value.empty()) return "option --dir needs a folder";
            options.dir = value;
        } else if (word == "--priority") {
            // Passed on as typed: the parse trims it the way the window trims the combo box.
            options.priority = value;
        } else if (word == "--report") {
            // The length is tested first, so an empty value never has its first character read,
            // and "12" is refused instead of being taken as 1.
            if (value.size() != 1 || value[0] < '0' || value[0] > '5') {
                return "report number must be 0, 1, 2, 3, 4 or 5, not \"" + value + "\"";
            }
            options.reports.push_back(static_cast<uint8_t>(value[0] - '0'));
        } else if (word == "--no-choices") {
            options.useChoices = false;
        } else if (word == "--matches") {
            if (value.empty()) return "option --matches needs a file name or -";
            options.matches = value;
        } else if (word == "--suggestions") {
            if (value.empty()) return "option --suggestions needs a file name or -";
            options.suggestions = value;
        } else if (word == "--keep-size") {
            options.keepSize = true;
        } else if (word == "--keep-aspect") {
            options.keepAspect = true;
        } else if (word == "--background") {
            const std::optional<PiconBackground> background = BackgroundOfWord(value);
            if (!background) {
                return "background must be auto, white or black, not \"" + value + "\"";
            }
            options.background = *background;
        } else if (word == "--export") {
            options.exportPicons = true;
        } else if (word == "--sheet") {
            if (value.empty()) return "option --sheet needs a file name";
            options.sheet = value;
        } else if (word == "--sheet-embed") {
            options.sheetEmbed = true;
        } else {
            return "unknown argument \"" + args[i] + "\"";
        }
    }
    // Two lists on one stream would be one file no spreadsheet reads.
    if (options.matches == "-" && options.suggestions == "-") {
        return "options --matches and --suggestions cannot both write to stdout";
    }
    // Checked after the loop so that the two options may come in either order.
    if (options.sheetEmbed && !options.sheet) return "option --sheet-embed needs --sheet FILE";
    // Proportions are kept in bringing a picture to 204 x 126, which --keep-size does not do.
    if (options.keepAspect && options.keepSize) {
        return "options --keep-aspect and --keep-size exclude each other";
    }
    return {};
}

// The sheet and the export both take their look from here, which keeps the page true to the
// exported pictures. The size flag is turned round: the option says keep, the call asks whether to
// resize.
PictureLook Look(const BatchOptions& options) {
    return ChosenLook(!options.keepSize, options.keepAspect, options.background);
}

void PrintLine(std::ostream& out, std::string_view line) { out << line << '\n'; }

// For text that may or may not end its own last line: "done" gets a line end, "done\n" is left as
// it is, and empty text prints nothing, not even a blank line.
void PrintText(std::ostream& out, std::string_view text) {
    out << text;
    if (!text.empty() && text.back() != '\n') out << '\n';
}

// Scripts judge a run by its exit status, so lines that never reached standard output (a
// full disk, a closed pipe) must not end with the status of a complete run.
int Finish(std::ostream& out, std::ostream& err, int status) {
    // Buffered output may fail only when it is pushed out, so the stream's state means something
    // only after this flush.
    out.flush();
    if (out) return status;
    err << "picon-converter batch: standard output could not be written\n";
    return kExitFailed;
}

}  // namespace

// The indent is as wide as the first line's opening words, so the continuation lines start under
// the first bracket: 29 spaces for "picon-converter".
std::string BatchUsage(std::string_view program) {
    const std::string command = "Usage: " + std::string(program) + " batch ";
    const std::string indent(command.size(), ' ');
    return command + "[--dir DIR] [--priority TEXT] [--keep-size]\n" + indent +
           "[--report N]... [--matches FILE] [--suggestions FILE]\n" + indent + "[--no-choices]\n" +
           indent + "[--export] [--sheet FILE [--sheet-embed]]\n" + indent +
           "[--keep-aspect] [--background auto|white|black]\n"
           "\n"
           "Parses the receiver's exports and the picon folders of the working folder as the\n"
           "parse button does, and prints the status line the parse ends with.\n"
           "\n"
           "  --dir DIR        working folder (default: the current folder)\n"
           "  --priority TEXT  picon search priority: \"E2_Picon\", \"Spark_Picon\" or\n"
           "                   \"E2 <=> Spark\" (default \"E2 <=> Spark\"); any other text\n"
           "                   runs no matching pass\n"
           "  --report N       print report N (0 to 5) after the status line; may be repeated,\n"
           "                   reports are printed in the order given\n"
           "  --matches FILE   write every channel, how it got its picon and the picon as CSV\n"
           "                   into FILE (replaced whole), or onto stdout after the reports\n"
           "                   when FILE is -\n"
           "  --suggestions FILE\n"
           "                   write the picons of SNP_Picon/ offered for the channels left\n"
           "                   without a picon, up to three each, as CSV into FILE, or onto\n"
           "                   stdout when FILE is -\n"
           "  --no-choices     leave the picons picked by hand (picon-choices.txt) unapplied\n"
           "  --export         write the picons of the matched channels into to_Korvex/\n"
           "                   and print the export summary\n"
           "  --keep-size      with --export: keep each picture's size instead of 204 x 126\n"
           "  --keep-aspect    with --export or --sheet: fit each picture inside 204 x 126\n"
           "                   with its proportions, centred on the background, instead of\n"
           "                   stretching\n"
           "  --background B   with --export or --sheet: what transparent pixels are drawn\n"
           "                   on: auto (white, light logos on black; the default), white\n"
           "                   or black\n"
           "  --sheet FILE     write an HTML page with every channel and its picon to FILE\n"
           "  --sheet-embed    with --sheet: put the pictures into the page instead of\n"
           "                   linking them\n"
           "  --help           print this text\n"
           "\n"
           "Progress texts and errors go to stderr. Exit status: 0 done, 1 the parse or the\n"
           "export failed or stdout could not be written, 2 bad usage.\n";
}

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             std::string_view program) {
    BatchOptions options;
    if (const std::string problem = ReadOptions(args, options); !problem.empty()) {
        err << "picon-converter batch: " << problem << "\n\n" << BatchUsage(program);
        return kExitUsage;
    }
    if (options.help) {
        out << BatchUsage(program);
        return Finish(out, err, kExitDone);
    }

    ParseTables tables;
    std::string statusLine;
    try {
        // Inside the try so that a folder that cannot be used is reported like a failed parse.
        tables.BaseDir = WorkingFolder(options.dir);
        statusLine = RunParseCommand(
            tables, options.priority, [&err](const std::string& text) { PrintLine(err, text); },
            options.useChoices);
    } catch (const std::exception& e) {
        // A reader error ends the parse as it ends the window's click: no status line of
        // its own, only the error's text.
        PrintText(err, e.what());
        // Nothing has been written to `out` yet, so there is nothing to flush or check.
        return kExitFailed;
    }
    // What the window lists at the end of report 5 goes to stderr here, so a script sees it
    // without asking for the report; the run itself goes on, as the parse does.
    for (const std::string& skipped : tables.SkippedChoices) PrintLine(err, skipped);
    PrintLine(out, statusLine);
    // The status line is printed even for a parse that did not succeed, since it is the parse's
    // own account of how it ended; only the steps after it are skipped.
    if (!tables.Parsed) return Finish(out, err, kExitFailed);

    for (const uint8_t report : options.reports) {
        for (const std::string& line : PressReportButton(tables, report).lines) {
            PrintLine(out, line);
        }
    }

    if (options.sheet) {
        SheetOptions sheetOptions;
        sheetOptions.embed = options.sheetEmbed;
        // The page shows the pictures as this run's export would make them.
        sheetOptions.look = Look(options);
        try {
            WriteContactSheet(tables, *options.sheet, sheetOptions);
        } catch (const std::exception& e) {
            // Pushes out the results printed so far before the error text, so the two appear in
            // order where both streams share a terminal. The status is already a failure, so the
            // stream needs no check.
            out.flush();
            PrintText(err, e.what());
            return kExitFailed;
        }
    }

    // Both texts are built before either is written, and a list not asked for is not built at all.
    // The matches come first; if their file fails, the suggestions and the export are not reached.
    for (const auto& [file, csv] :
         {std::pair(options.matches, options.matches ? MatchesCsv(tables) : std::string()),
          std::pair(options.suggestions,
                    options.suggestions ? SuggestionsCsv(tables) : std::string())}) {
        if (!file) continue;
        if (*file == "-") {
            // Written as it stands, without PrintText, so that standard output gets the same bytes
            // a file would.
            out << csv;
            continue;
        }
        try {
            WriteFileReplacing(*file, {reinterpret_cast<const uint8_t*>(csv.data()), csv.size()});
        } catch (const std::exception& e) {
            out.flush();
            PrintText(err, e.what());
            return kExitFailed;
        }
    }

    if (options.exportPicons) {
        ExportOptions exportOptions;
        exportOptions.look = Look(options);
        // Nobody waits on a window here, so every core encodes; the files stay the same.
        exportOptions.threads = 0;
        // The flag lives inside the callback, hence `mutable`: the first call prints the text and
        // flushes it so that it shows during the wait, and later calls print nothing. Every call
        // answers true.
        exportOptions.waiting = [&err, told = false](const std::string& folder) mutable {
            if (!told) {
                PrintText(err, ExportWaitText(folder));
                err.flush();
            }
            told = true;
            return true;
        };
        // Declared outside the try because the summary is needed after it.
        ExportCommandResult result;
        try {
            result = RunExportCommand(tables, exportOptions);
        } catch (const std::exception& e) {
            out.flush();
            PrintText(err, e.what());
            return kExitFailed;
        }
        // Printed before the result is judged, so an export that reports failure without throwing
        // still shows its summary and then ends with status 1.
        PrintText(out, result.summary);
        if (!result.succeeded) return Finish(out, err, kExitFailed);
    }
    return Finish(out, err, kExitDone);
}

}  // namespace picon
