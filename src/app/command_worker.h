#pragma once
#include <QObject>
#include <QString>
#include <atomic>

#include "commands/export_command.h"
#include "tables/parse_tables.h"

namespace picon {

// Runs the long commands off the GUI thread. While one runs the tables belong to it: the
// window disables every control that reads or changes them until the Done signal arrives.
class CommandWorker : public QObject {
    Q_OBJECT
public:
    explicit CommandWorker(ParseTables& tables) : tables_(tables) {}
    // Safe from any thread; a cancelled export stops after the file it is writing. Set back
    // to false before an export is queued, so that an early cancel is not lost.
    void SetExportCancelled(bool cancelled) { cancelled_ = cancelled; }

public slots:
    void Parse(const QString& priorityText);
    void Export(const ExportOptions& options);

signals:
    void Status(const QString& text);
    // error is empty when the command ran to its end.
    void ParseDone(const QString& error);
    void ExportProgress(int done, int total);
    // The export waits for another one in its output folder.
    void ExportWaiting(const QString& text);
    // succeeded: every file written, nothing skipped or cancelled.
    void ExportDone(const QString& summary, bool succeeded, const QString& error);

private:
    ParseTables& tables_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace picon
