#include <QApplication>
#include <QFontDatabase>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/core_paths.h"
#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/remembered_folder.h"
#include "app/translations.h"
#include "app/window_font.h"
#include "app/window_start.h"
#include "cli/batch.h"
#include "cli/console.h"
#include "cli/program.h"

int main(int argc, char** argv) {
    // The batch command, the usage and the version need no display, so they run before any
    // QApplication exists.
    const std::vector<std::string> programWords = picon::CommandArguments(argc, argv);
    const std::string first = programWords.empty() ? "" : programWords.front();
    if (first == "batch") {
        const picon::BatchConsole console;
        return picon::RunBatch(
            std::vector<std::string>(programWords.begin() + 1, programWords.end()), std::cout,
            std::cerr);
    }
    if (picon::AsksForHelp(first)) {
        const picon::BatchConsole console;
        std::cout << picon::WindowUsage();
        return 0;
    }
    if (first == "--version") {
        const picon::BatchConsole console;
        std::cout << picon::ProgramVersion() << '\n';
        return 0;
    }
    picon::SetSettingsNames();
    QApplication app(argc, argv);
    picon::AddShippedFaces(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    picon::InstallQtTranslations(app);
    // Message boxes, menus, tooltips and dialogs in the window's face at the window's size,
    // from the first message on: the same look on every machine.
    QFont face(QString::fromLatin1(picon::kWindowFace));
    face.setPixelSize(11);
    if (QFontDatabase::families().contains(face.family())) QApplication::setFont(face);
    QApplication::setWindowIcon(picon::ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("picon-converter"));
    // What is left once Qt has taken its own options (-platform, -style, ...).
    if (const std::optional<picon::StartRefusal> refusal =
            picon::EnterStartFolder(QCoreApplication::arguments().mid(1), std::cerr)) {
        if (!picon::ErrorsReachTerminal()) picon::ShowStartRefusal(*refusal);
        return refusal->status;
    }
    picon::TfPiconConverter window;
    QApplication::setFont(window.font());  // the face the window chose, where it had to choose
    window.show();
    return app.exec();
}
