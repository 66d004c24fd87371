// Opens the window in a working folder, parses it and shows the picon page with the first
// channel (or page 0, or page 1 with two reports printed), then stays up for a while so
// that a screen grabber can take the picture.
// On the overview page a fourth argument chooses the filter by its number; page 4 is the
// overview in its own window, filling the screen.
// Usage: screenshot_driver <working folder> <seconds to stay> [page [filter]]

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/main_window.h"
#include "app/translations.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) return 2;
    picon::InstallQtTranslations(app);
    // The window's remembered settings stay in the working folder, never the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QDir::currentPath());
    picon::TfPiconConverter window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("PControl"));
    auto* parse = window.findChild<QPushButton*>(QStringLiteral("Button1"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    QTest::mouseClick(parse, Qt::LeftButton);
    if (!QTest::qWaitFor([parse] { return parse->isEnabled(); }, 20000)) return 1;
    const int page = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 2;
    if (page == 1) {
        for (const char* report : {"Button3", "Button5"})
            QTest::mouseClick(window.findChild<QPushButton*>(QString::fromLatin1(report)),
                              Qt::LeftButton);
    } else {
        window.findChild<QCheckBox*>(QStringLiteral("CB_AllPicon"))->setChecked(false);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->tabRect(std::min(page, 3)).center());
        if (page == 4) {
            QTest::mouseClick(
                window.findChild<QPushButton*>(QStringLiteral("OverviewWindowButton")),
                Qt::LeftButton);
            auto* overview = window.findChild<QWidget*>(QStringLiteral("OverviewWindow"));
            if (!overview) return 1;
            overview->setGeometry(overview->screen()->availableGeometry());
        }
        if (page == 3 && argc > 4)
            window.findChild<QComboBox*>(QStringLiteral("OverviewFilterBox"))
                ->setCurrentIndex(QString::fromLocal8Bit(argv[4]).toInt());
    }
    QTimer::singleShot(QString::fromLocal8Bit(argv[2]).toInt() * 1000, &app, &QApplication::quit);
    return app.exec();
}
