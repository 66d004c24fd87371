#include "app/command_worker.h"

#include <exception>

#include "commands/export_command.h"
#include "commands/parse_command.h"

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
        // Another export into the same folder: the progress dialog says so, «Отмена» stops it.
        options.waiting = [this, told = false](const std::string& folder) mutable {
            if (!told) emit ExportWaiting(QString::fromStdString(ExportWaitText(folder)));
            told = true;
            return !cancelled_.load();
        };
        const ExportCommandResult result =
            RunExportCommand(tables_, options, [this](int done, int total) {
                emit ExportProgress(done, total);
                return !cancelled_.load();
            });
        emit ExportDone(QString::fromStdString(result.summary), result.succeeded, {});
    } catch (const std::exception& e) {
        emit ExportDone({}, false, QString::fromUtf8(e.what()));
    }
}

}  // namespace picon
