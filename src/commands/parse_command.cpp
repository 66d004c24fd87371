#include "commands/parse_command.h"

#include <filesystem>
#include <system_error>

#include "base/folder_layout.h"
#include "choices/apply_choices.h"
#include "fileio/path_text.h"
#include "import/receiver_lists.h"
#include "matching/matching.h"
#include "matching/name_pass.h"
#include "picons/picon_scan.h"
#include "picons/receiver_files.h"

namespace picon {

namespace {

// The error_code overload makes an unreadable path count as not found instead of throwing.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(PathFromText(path), ec);
}

}  // namespace

void RunParsePipeline(ParseTables& tables, std::string_view priorityText, const StatusFn& status) {
    // Which receiver file each channel goes to is known once both lists are read, also when a
    // reader stopped part-way: what it left can still be browsed.
    try {
        LoadReceiverLists(tables, status);
    } catch (...) {
        IndexReceiverFiles(tables);
        throw;
    }
    IndexReceiverFiles(tables);
    ScanPicons(tables, status);
    const std::string priority = Trim(priorityText);
    if (priority == kPriorityE2) {
        for (uint8_t pass : {1, 2, 3, 4, 5, 6}) MatchPass(tables, pass);
    }
    if (priority == kPrioritySpark || priority == kPriorityDefault) {
        for (uint8_t pass : {5, 6, 1, 2, 3, 4}) MatchPass(tables, pass);
    }
    // Names are the weaker evidence: they serve only the channels no key gave a picon, and
    // only when the priority asks for matching at all.
    if (priority == kPriorityE2 || priority == kPrioritySpark || priority == kPriorityDefault) {
        NamePass(tables);
    }
}

std::string RunParseCommand(ParseTables& tables, std::string_view priorityText,
                            const StatusFn& status, bool applyChoices) {
    std::string message;
    if (!IsFile(ExportFilePath(tables.BaseDir, kSatFile))) message = "Не найден XML \"sat.xml\"!!!";
    if (!IsFile(ExportFilePath(tables.BaseDir, kTvProgFile)))
        message += " Не найден XML \"tv_prog.xml\"!!!";
    if (message.empty()) {
        RunParsePipeline(tables, priorityText, status);
        if (tables.ChanelList.empty()) message = "Не найдены каналы в файле \"tv_prog.xml\"!!!";
        if (tables.TpList.empty()) message += " Не найдены трансподеры в файле \"sat.xml\"!!!";
    }
    if (!message.empty()) {
        status(message);
        tables.ClearTables();
        return message;
    }
    tables.Parsed = true;
    // The user's own choices overrule every rule, and count in the line like the matches.
    if (applyChoices) ApplyChoices(tables);
    int32_t found = 0;
    for (const TChanel& c : tables.ChanelList) found += c.HasPicon ? 1 : 0;
    tables.PiconFoundCount = found;
    tables.ChanelCount = static_cast<int32_t>(tables.ChanelList.size());
    const std::string line = CountLine(tables);
    status(line);
    return line;
}

std::string SkippedChoicesMessage(const ParseTables& tables) {
    if (tables.SkippedChoices.empty()) return {};
    std::string text = "Не весь выбор пиконов вручную применён:";
    for (const std::string& line : tables.SkippedChoices) text += "\n" + line;
    text += "\nФайл выбора не изменён.";
    return text;
}

// With 120 channels and 95 picons the line gives 95 из 120 and 25 channels without one.
std::string CountLineHead(const ParseTables& tables) {
    return "Найдено пиконов: " + std::to_string(tables.PiconFoundCount) + " из " +
           std::to_string(tables.ChanelCount) + ", каналов без пикона " +
           std::to_string(tables.ChanelCount - tables.PiconFoundCount);
}

std::string CountLine(const ParseTables& tables) { return CountLineHead(tables) + "."; }

std::string BrowserStatusLine(const ParseTables& tables, int32_t index) {
    return CountLineHead(tables) + ". Номер канала " + std::to_string(index + 1);
}

}  // namespace picon
