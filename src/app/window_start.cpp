#include "app/window_start.h"

#include <QFile>
#include <QMessageBox>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/core_paths.h"
#include "app/remembered_folder.h"
#include "cli/program.h"
#include "commands/working_folder.h"

namespace picon {

namespace {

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

std::optional<StartRefusal> EnterStartFolder(const QStringList& words, std::ostream& err) {
    constexpr int kExitUsage = 2;
    std::vector<std::string> args;
    for (const QString& word : words) args.push_back(CorePath(word));
    const WindowArguments start = ReadWindowArguments(args);
    if (!start.problem.empty()) {
        err << "picon-converter: " << start.problem << "\n\n" << ProgramUsage();
        return StartRefusal{kExitUsage, RefusalText(start)};
    }
    const std::string current = CurrentFolder();
    const std::string folder = StartFolder(start.dir, current, RememberedFolder());
    if (folder == current) return std::nullopt;
    if (const std::error_code ec = EnterFolder(folder)) {
        err << "picon-converter: cannot open the folder \"" << folder << "\": " << ec.message()
            << '\n';
        return StartRefusal{kExitUsage,
                            QStringLiteral("Не удалось открыть папку \"%1\". %2")
                                .arg(QtPath(folder), QString::fromLocal8Bit(ec.message()))};
    }
    return std::nullopt;
}

void ShowStartRefusal(const StartRefusal& refusal) {
    QMessageBox::critical(nullptr, QStringLiteral("Конвертер пиконов Korvex"), refusal.message);
}

}  // namespace picon
