#include <QApplication>
#include <QFile>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/remembered_folder.h"
#include "app/translations.h"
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
    std::vector<std::string> words;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        words.push_back(QFile::encodeName(arguments[i]).toStdString());
    const picon::WindowArguments start = picon::ReadWindowArguments(words);
    if (!start.problem.empty()) {
        std::cerr << "picon-converter: " << start.problem << "\n\n" << picon::ProgramUsage();
        return 2;
    }
    std::error_code ec;
    const std::string current = std::filesystem::current_path(ec).string();
    const std::string folder = picon::StartFolder(start.dir, current, picon::RememberedFolder());
    if (folder != current) {
        // The window takes the process's current folder as its working folder.
        std::filesystem::current_path(folder, ec);
        if (ec) {
            std::cerr << "picon-converter: cannot open the folder \"" << folder
                      << "\": " << ec.message() << '\n';
            return 2;
        }
    }
    QApplication::setWindowIcon(picon::ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("picon-converter"));
    picon::InstallQtTranslations(app);
    picon::TfPiconConverter window;
    window.show();
    return app.exec();
}
