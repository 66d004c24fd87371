#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/translations.h"
#include "cli/batch.h"

int main(int argc, char** argv) {
    // The batch command needs no display, so it runs before any QApplication exists.
    if (argc >= 2 && std::string(argv[1]) == "batch") {
        return picon::RunBatch(std::vector<std::string>(argv + 2, argv + argc), std::cout,
                               std::cerr);
    }
    QApplication app(argc, argv);
    picon::InstallQtTranslations(app);
    picon::TfPiconConverter window;
    window.show();
    return app.exec();
}
