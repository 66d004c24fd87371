/*
 * Decides which folder the window starts in and makes it the process's current folder.
 * EnterStartFolder parses the words, picks a folder and enters it; a failure goes to the error
 * stream and also comes back as a StartRefusal, which ShowStartRefusal can put in a message box.
 * RememberedFolder reads QSettings, so SetSettingsNames must be called before EnterStartFolder.
 */
#include "app/window_start.h"

#include <QFile>
#include <QMessageBox>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/core_paths.h"
#include "app/message_box.h"
#include "app/qt_text.h"
#include "app/remembered_folder.h"
#include "base/file_reason.h"
#include "cli/program.h"
#include "commands/working_folder.h"

namespace picon {

namespace {

// Called once a problem is known, and builds the message from the kind and the offending word.
// None shares the missing folder's text, so the function returns a sentence for every kind.
QString RefusalText(const WindowArguments& start) {
    const QString word = QtPath(start.word);
    switch (start.kind) {
        case WindowArguments::Problem::UnknownOption:
            return QStringLiteral("Неизвестный параметр \"%1\".").arg(word);
        case WindowArguments::Problem::SecondFolder:
            return QStringLiteral("Можно указать только одну рабочую папку, а не ещё и \"%1\".")
                .arg(word);
        case WindowArguments::Problem::NotAFolder:
        case WindowArguments::Problem::None:
            break;
    }
    return QStringLiteral("Не найдена папка \"%1\".").arg(word);
}

}  // namespace

// Returns the text rather than printing it, so the caller chooses the stream; it ends in a newline
// of its own.
std::string WindowUsage() {
    return "Запуск: picon-converter [ПАПКА]\n"
           "        picon-converter batch [ПАРАМЕТР]...\n"
           "        picon-converter --help | --version\n"
           "\n"
           "Сопоставляет пиконы из E2_Picon/ и Spark_Picon/ каналам, которые ресивер Korvex\n"
           "выгрузил в from_Korvex/, и записывает их в to_Korvex/ по именам Спарк.\n"
           "\n"
           "Без «batch» открывает окно с рабочей папкой ПАПКА. Без ПАПКИ рабочая папка -\n"
           "текущая, а если в ней нет from_Korvex/, то выбранная в окне в прошлый раз.\n"
           "\n"
           "«batch» делает ту же работу без окна; его параметры описывает\n"
           "«picon-converter batch --help» (по-английски).\n"
           "\n"
           "  --help     показать этот текст\n"
           "  --version  показать версию программы\n";
}

std::optional<StartRefusal> EnterStartFolder(const QStringList& words, std::ostream& err) {
    constexpr int kExitUsage = 2;
    std::vector<std::string> args;
    // The parser works on core text, so each word is converted first; RefusalText converts the
    // offending one back with QtPath.
    for (const QString& word : words) args.push_back(CorePath(word));
    const WindowArguments start = ReadWindowArguments(args);
    if (!start.problem.empty()) {
        const QString message = RefusalText(start);
        err << "picon-converter: " << message.toStdString() << "\n\n" << WindowUsage();
        return StartRefusal{kExitUsage, message};
    }
    const std::string current = CurrentFolder();
    const std::string folder = StartFolder(start.dir, current, RememberedFolder());
    // Nothing to enter when the rules settle on the folder the process is already in.
    if (folder == current) return std::nullopt;
    // A non-zero code means the folder was not entered. The usage is left out here, since the
    // words themselves were understood.
    if (const std::error_code ec = EnterFolder(folder)) {
        // Both values go into one arg() call, which replaces them in a single pass; with chained
        // calls a folder name containing "%2" would be taken for a placeholder.
        const QString message = QStringLiteral("Не удалось открыть папку \"%1\": %2")
                                    .arg(QtPath(folder), Q(FileReason(ec)));
        err << "picon-converter: " << message.toStdString() << '\n';
        return StartRefusal{kExitUsage, message};
    }
    return std::nullopt;
}

// A message box needs a running QApplication, so this cannot be called before one exists.
void ShowStartRefusal(const StartRefusal& refusal) {
    ShowMessage(nullptr, QMessageBox::Critical, refusal.message);
}

}  // namespace picon
