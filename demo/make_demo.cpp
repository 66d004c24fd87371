// make-demo FOLDER: writes the demo working folder that `make run` starts the window in.

#include <QGuiApplication>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "demo_folder.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: make-demo FOLDER\n";
        return 2;
    }
    // Fonts need a GUI application, but nothing is shown: no display is required.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        demo::WriteDemoFolder(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "make-demo: " << error.what() << '\n';
        return 1;
    }
    std::cout << "Demo working folder written: " << argv[1] << '\n';
    return 0;
}
