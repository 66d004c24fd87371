// Opens the window in a working folder, parses it and shows the picon page with the first
// channel, then stays up for a while so that a screen grabber can take the picture.
// Usage: screenshot_driver <working folder> <seconds to stay>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/main_window.h"
#include "app/translations.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) return 2;
    picon::InstallQtTranslations(app);
    picon::TfPiconConverter window;
    window.show();
    QTest::qWaitForWindowExposed(&window);
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("PControl"));
    auto* parse = window.findChild<QPushButton*>(QStringLiteral("Button1"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    QTest::mouseClick(parse, Qt::LeftButton);
    if (!QTest::qWaitFor([parse] { return parse->isEnabled(); }, 20000)) return 1;
    window.findChild<QCheckBox*>(QStringLiteral("CB_AllPicon"))->setChecked(false);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
    QTimer::singleShot(QString::fromLocal8Bit(argv[2]).toInt() * 1000, &app, &QApplication::quit);
    return app.exec();
}
