/*
 * Runs an export and turns its outcome into the text the user reads. RunExportCommand passes the
 * result of RunSparkExport to ExportSummary and decodes the finished text in one go, while memory
 * that runs out becomes a PiconError worded by OutOfMemoryText. ExportSummary first settles the
 * outcomes that wrote nothing, then gives the verdict and the count, then the details, most of
 * them through AppendList. Nothing is kept between calls.
 */
#include "commands/export_command.h"

#include <new>
#include <string_view>

#include "base/folder_layout.h"
#include "base/utf8.h"

namespace picon {

std::string ExportWaitText(const std::string& folder) {
    return "Ждём окончания другого экспорта в \"" + DecodeUtf8(folder) + "\"…";
}

// The name is decoded here because this text leaves inside an exception and does not pass through
// the decoding of the summary. An empty name drops the clause about the picon and leaves the two
// sentences around it.
std::string OutOfMemoryText(const std::string& picon) {
    std::string text = "Не хватило памяти";
    if (!picon.empty()) text += " для пикона \"" + DecodeUtf8(picon) + "\"";
    return text + ". Конвертирование пиконов прервано.";
}

ExportCommandResult RunExportCommand(const ParseTables& tables, const ExportOptions& options,
                                     const ExportProgressFn& progress) {
    try {
        // The summary is worded inside the try as well, so memory that runs out while the text is
        // built is reported like a shortage in the export itself. A PiconError from the export
        // passes through unchanged.
        const ExportResult result = RunSparkExport(tables, options, progress);
        // Picon paths are the file system's bytes; a name that is not UTF-8 shows U+FFFD.
        return {DecodeUtf8(ExportSummary(result)), ExportSucceeded(result)};
    } catch (const ExportOutOfMemory& e) {
        throw PiconError(OutOfMemoryText(e.Picon()));
    } catch (const std::bad_alloc&) {
        throw PiconError(OutOfMemoryText({}));
    }
}

namespace {

// A heading and how many it concerns, then one line per file or channel; nothing when none.
template <typename Items, typename Line>
void AppendList(std::string& text, std::string_view heading, const Items& items, Line line) {
    if (items.empty()) return;
    // Breaks go before each line and none follows the last, so lists can be chained without blank
    // lines between them; the text must already hold a first line. Two failures add the heading
    // ending in "2." and then two lines.
    text += '\n';
    text += heading;
    text += std::to_string(items.size()) + ".";
    for (const auto& item : items) {
        text += '\n';
        text += line(item);
    }
}

std::string PathAndReason(const ExportFailure& failure) {
    return failure.path + ": " + failure.reason;
}
std::string PathOnly(const ExportFailure& failure) { return failure.path; }
std::string Itself(const std::string& text) { return text; }

}  // namespace

std::string ExportSummary(const ExportResult& result) {
    std::string text;
    // A refusal ends the message at once: no count and no list follows it.
    if (!result.refused.empty()) return result.refused + "\nПиконы не записаны.";
    if (result.folderFailed) {
        // With folderFailed set, the failures name folders instead of picons. Each line carries
        // its own break, so the closing sentence starts on a new line.
        for (const ExportFailure& failure : result.failures) {
            text += "Не удалось создать папку \"" + failure.path + "\". " + failure.reason + "\n";
        }
        return text + "Пиконы не записаны.";
    }
    // Success is asked before cancellation, so the text about an interrupted export appears only
    // when ExportSucceeded has said no.
    if (ExportSucceeded(result)) {
        text = "Конвертирование пиконов успешно завершено!";
    } else if (result.cancelled) {
        text = "Конвертирование пиконов прервано.";
    } else {
        text = "Конвертирование пиконов завершено с ошибками.";
    }
    text += "\nЗаписано файлов: " + std::to_string(result.written) + " из " +
            std::to_string(result.total) + ".";
    AppendList(text, "Не удалось конвертировать пиконов: ", result.failures, PathAndReason);
    AppendList(text, "Не экспортированы пиконы не в формате PNG или JPEG: ", result.unsupported,
               PathOnly);
    AppendList(text, "Светлые пиконы записаны на чёрном фоне: ", result.lightOnBlack, Itself);
    AppendList(text, "Не экспортированы каналы, транспондера которых нет в \"sat.xml\": ",
               result.withoutTransponder, Itself);
    // Said only when they explain something the user did or must look at: channels that
    // are of one receiver file are as old as the export, and a folder without them says nothing
    // new.
    if (!result.conflicts.empty() || result.sharedHand) {
        // These two counts can appear without the conflict list below: sharedHand alone is enough
        // to bring them in.
        text += "\nКаналов с общим файлом на ресивере: " + std::to_string(result.sharingChannels) +
                ", файлов у них: " + std::to_string(result.sharedFiles) + ".";
    }
    if (!result.conflicts.empty()) {
        text += "\nКаналы с общим файлом получили разные пиконы: " +
                std::to_string(result.conflicts.size()) + ".";
        for (const ExportResult::Conflict& conflict : result.conflicts) {
            text += "\n" + conflict.file + ": записан " + conflict.written + "; не записаны: ";
            for (size_t i = 0; i < conflict.others.size(); ++i) {
                text += (i == 0 ? "" : "; ") + conflict.others[i];
            }
        }
    }
    AppendList(text,
               "Разные решения в \"" + std::string(kChoicesFileName) +
                   "\" для одного файла на ресивере, принято последнее: ",
               result.choicesConflicts, [](const ExportResult::ChoicesConflict& conflict) {
                   // An empty picon in the conflict means the choice that took effect was to have
                   // no picon, so the line says so instead of ending in an empty name.
                   return conflict.file + ": строка " + std::to_string(conflict.line) + ", " +
                          (conflict.picon.empty() ? "пикон убран" : "пикон " + conflict.picon);
               });
    AppendList(text,
               "Удалены файлы прошлых экспортов, для которых больше нет пикона: ", result.removed,
               Itself);
    AppendList(text, "Не удалось удалить файлы прошлых экспортов: ", result.notRemoved,
               PathAndReason);
    AppendList(text, "Оставлены файлы, записанные не этой программой: ", result.foreign, Itself);
    AppendList(text, "Заменены файлы, записанные не этой программой: ", result.replacedForeign,
               Itself);
    // These lines bypass AppendList because they carry no count: each folder gets a full sentence
    // of its own.
    for (const std::string& folder : result.missingFolders) {
        text += "\nПапка \"" + folder + "\" не найдена: файлы прошлых экспортов из неё оставлены";
    }
    // The reason string doubles as the flag, here and for recordFailure below: empty means there
    // is nothing to report.
    if (!result.recordUnreadable.empty()) {
        text +=
            "\nНе удалось прочитать список записанных файлов, файлы прошлых экспортов не "
            "удалены: " +
            result.recordUnreadable;
    }
    if (!result.recordFailure.empty()) {
        text +=
            "\nНе удалось сохранить список записанных файлов, следующий экспорт не удалит "
            "устаревшие: " +
            result.recordFailure;
    }
    return text;
}

std::string ExportFolderLine(const std::string& baseDir) {
    return "Файлы для ресивера в папке " + WorkingFolderPath(baseDir, kOutputFolder);
}

}  // namespace picon
