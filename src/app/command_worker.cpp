#include "app/command_worker.h"

#include <exception>

#include "commands/parse_command.h"
#include "export/spark_export.h"
#include "import/text_convert.h"

namespace picon {

void CommandWorker::Parse(const QString& priorityText) {
    try {
        RunParseCommand(tables_, priorityText.toStdString(), [this](const std::string& text) {
            emit Status(QString::fromStdString(text));
        });
        emit ParseDone({});
    } catch (const std::exception& e) {
        // The readers' errors end the command; the window shows the text in a message box.
        emit ParseDone(QString::fromUtf8(e.what()));
    }
}

void CommandWorker::Export(const ExportOptions& chosen) {
    try {
        ExportOptions options = chosen;
        options.threads = 0;
        const ExportResult result = RunSparkExport(tables_, options, [this](int done, int total) {
            emit ExportProgress(done, total);
            return !cancelled_.load();
        });
        // Picon paths are the file system's bytes; a name that is not UTF-8 shows U+FFFD.
        emit ExportDone(QString::fromStdString(DecodeUtf8(ExportSummary(result))),
                        ExportSucceeded(result), {});
    } catch (const std::exception& e) {
        emit ExportDone({}, false, QString::fromUtf8(e.what()));
    }
}

}  // namespace picon
