#include "commands/export_command.h"

#include <new>

#include "base/utf8.h"

namespace picon {

std::string OutOfMemoryText(const std::string& picon) {
    std::string text = "Не хватило памяти";
    if (!picon.empty()) text += " для пикона \"" + DecodeUtf8(picon) + "\"";
    return text + ". Конвертирование пиконов прервано.";
}

ExportCommandResult RunExportCommand(const ParseTables& tables, const ExportOptions& options,
                                     const ExportProgressFn& progress) {
    try {
        const ExportResult result = RunSparkExport(tables, options, progress);
        // Picon paths are the file system's bytes; a name that is not UTF-8 shows U+FFFD.
        return {DecodeUtf8(ExportSummary(result)), ExportSucceeded(result)};
    } catch (const ExportOutOfMemory& e) {
        throw PiconError(OutOfMemoryText(e.Picon()));
    } catch (const std::bad_alloc&) {
        throw PiconError(OutOfMemoryText({}));
    }
}

std::string ExportSummary(const ExportResult& result) {
    std::string text;
    if (result.folderFailed) {
        for (const ExportFailure& failure : result.failures) {
            text += "Не удалось создать папку \"" + failure.path + "\". " + failure.reason + "\n";
        }
        return text + "Пиконы не записаны.";
    }
    if (ExportSucceeded(result)) {
        text = "Конвертирование пиконов успешно завершено!";
    } else if (result.cancelled) {
        text = "Конвертирование пиконов прервано.";
    } else {
        text = "Конвертирование пиконов завершено с ошибками.";
    }
    text += "\nЗаписано файлов: " + std::to_string(result.written) + " из " +
            std::to_string(result.total) + ".";
    if (!result.failures.empty()) {
        text +=
            "\nНе удалось конвертировать пиконов: " + std::to_string(result.failures.size()) + ".";
        for (const ExportFailure& failure : result.failures) {
            text += "\n" + failure.path + ": " + failure.reason;
        }
    }
    if (!result.unsupported.empty()) {
        text += "\nНе экспортированы пиконы не в формате PNG или JPEG: " +
                std::to_string(result.unsupported.size()) + ".";
        for (const ExportFailure& picon : result.unsupported) text += "\n" + picon.path;
    }
    if (!result.lightOnBlack.empty()) {
        text += "\nСветлые пиконы записаны на чёрном фоне: " +
                std::to_string(result.lightOnBlack.size()) + ".";
        for (const std::string& path : result.lightOnBlack) text += "\n" + path;
    }
    if (!result.withoutTransponder.empty()) {
        text += "\nНе экспортированы каналы, транспондера которых нет в \"sat.xml\": " +
                std::to_string(result.withoutTransponder.size()) + ".";
        for (const std::string& name : result.withoutTransponder) text += "\n" + name;
    }
    // Said only when they explain something the user did or must look at: channels that
    // share one file are as old as the export, and a folder without them says nothing new.
    if (!result.conflicts.empty() || result.sharedHand) {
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
    if (!result.removed.empty()) {
        text += "\nУдалены файлы прошлых экспортов, для которых больше нет пикона: " +
                std::to_string(result.removed.size()) + ".";
        for (const std::string& name : result.removed) text += "\n" + name;
    }
    if (!result.notRemoved.empty()) {
        text += "\nНе удалось удалить файлы прошлых экспортов: " +
                std::to_string(result.notRemoved.size()) + ".";
        for (const ExportFailure& file : result.notRemoved) {
            text += "\n" + file.path + ": " + file.reason;
        }
    }
    if (!result.foreign.empty()) {
        text += "\nОставлены файлы, записанные не этой программой: " +
                std::to_string(result.foreign.size()) + ".";
        for (const std::string& name : result.foreign) text += "\n" + name;
    }
    if (!result.recordFailure.empty()) {
        text +=
            "\nНе удалось сохранить список записанных файлов, следующий экспорт не удалит "
            "устаревшие: " +
            result.recordFailure;
    }
    return text;
}

}  // namespace picon
