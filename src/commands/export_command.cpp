/*
 * Runs the export over the parsed tables and words its result in Russian. The result passes
 * through two readers: ExportSummary builds the text, and ExportSucceeded gives the flag returned
 * beside it. Only the command cleans the text to valid UTF-8; ExportSummary called by itself
 * leaves path bytes as they are.
 */
#include "commands/export_command.h"

#include "import/text_convert.h"

namespace picon {

ExportCommandResult RunExportCommand(const ParseTables& tables, const ExportOptions& options,
                                     const ExportProgressFn& progress) {
    const ExportResult result = RunSparkExport(tables, options, progress);
    // Picon paths are the file system's bytes; a name that is not UTF-8 shows U+FFFD.
    return {DecodeUtf8(ExportSummary(result)), ExportSucceeded(result)};
}

std::string ExportSummary(const ExportResult& result) {
    std::string text;
    // A folder failure ends the message early, without counts or the other lists. The failures
    // then name folders, one line each, and the closing sentence says that no picon was written.
    if (result.folderFailed) {
        for (const ExportFailure& failure : result.failures) {
            text += "Не удалось создать папку \"" + failure.path + "\". " + failure.reason + "\n";
        }
        return text + "Пиконы не записаны.";
    }
    // Success is asked first, so the cancelled wording appears only for an export that did not
    // succeed.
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
    // Only the paths are listed here, since the heading already gives the one reason they share.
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
    return text;
}

}  // namespace picon
