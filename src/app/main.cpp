#include <QApplication>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/remembered_folder.h"
#include "app/translations.h"
#include "app/window_start.h"
#include "cli/batch.h"
#include "cli/program.h"

int main(int argc, char** argv) {
    // The batch command, the usage and the version need no display, so they run before any
    // QApplication exists.
    const std::string first = argc >= 2 ? argv[1] : "";
    if (first == "batch") {
        return picon::RunBatch(std::vector<std::string>(argv + 2, argv + argc), std::cout,
                               std::cerr);
    }
    if (first == "--help" || first == "-h") {
        std::cout << picon::ProgramUsage();
        return 0;
    }
    if (first == "--version") {
        std::cout << picon::ProgramVersion() << '\n';
        return 0;
    }
    picon::SetSettingsNames();
    QApplication app(argc, argv);
    // What is left once Qt has taken its own options (-platform, -style, ...).
    if (const std::optional<int> status =
            picon::EnterStartFolder(QCoreApplication::arguments().mid(1), std::cerr))
        return *status;
    QApplication::setWindowIcon(picon::ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("picon-converter"));
    picon::InstallQtTranslations(app);
    picon::TfPiconConverter window;
    window.show();
    return app.exec();
}
