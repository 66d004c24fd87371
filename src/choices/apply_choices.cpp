/*
 * Turns the lines of the choices file into at most one decision per receiver file. The lines are
 * parsed first and then resolved together, because the channels a line gets depend on what the
 * other lines claim. Next each line's picon is checked and the line competes for the receiver
 * files of its channels; last, the winners go to DecideReceiverFile. `choices`, `numbers`,
 * `resolutions` and `decisions` share one index, so an entry must go into the first two together.
 * Problems are collected as messages, and one bad line leaves the others in force.
 */
#include "choices/apply_choices.h"

#include <filesystem>
#include <system_error>

#include "base/utf8.h"
#include "choices/choice_line.h"
#include "choices/choice_resolution.h"
#include "choices/choices_file.h"
#include "fileio/path_text.h"
#include "picons/receiver_files.h"

namespace picon {

namespace fs = std::filesystem;

std::vector<std::string> ApplyChoices(ParseTables& tables) {
    tables.SkippedChoices.clear();
    const std::string file = ChoicesFilePath(tables.BaseDir);
    std::optional<std::vector<std::string>> lines;
    if (const std::error_code error = ReadChoices(file, lines)) {
        tables.SkippedChoices.push_back(
            DecodeUtf8("Выбор пиконов вручную не применён: " + file + ": " + Reason(error)));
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
    // Pointers are taken only once `choices` has stopped growing: a later push_back could move its
    // elements and leave them dangling.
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
            // An absolute path in the line replaces `base` in this join, so a picon outside the
            // working folder can be named too.
            const fs::path path = (base / PathFromText(*choice.Picon)).lexically_normal();
            std::error_code error;
            if (!fs::is_regular_file(path, error)) {
                tables.SkippedChoices.push_back(
                    LineMessage(file, numbers[n],
                                "канал \"" + Quoted(choice.Name) + "\": пикон \"" +
                                    Quoted(*choice.Picon) + "\" не найден"));
                // A line whose picon is gone never reaches `latest`, so an earlier line for the
                // same receiver file stays in force.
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
        // One channel is enough to point at the receiver file; `named` tells which channels a line
        // applied to, beside those that merely share the file.
        DecideReceiverFile(tables, files[f].Channels.front(), decision, named);
        if (disagree[f]) {
            // An empty picon in the conflict stands for a removal.
            index.Files[f].Conflict =
                TChoicesConflict{numbers[n], decisions[n].value_or(std::string())};
        }
    }
    return tables.SkippedChoices;
}

}  // namespace picon
