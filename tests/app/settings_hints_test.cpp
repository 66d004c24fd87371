// The settings page's help beyond the original form: the folder row's word on the receiver's
// lists the working folder lacks, and the hints of the two frequency-tolerance spin boxes.

#include <QHelpEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>

#include "app/hover_hint.h"
#include "tests/app/app_test_support.h"

namespace picon::test {

class SettingsHintsTest : public QObject, WindowFixture {
    Q_OBJECT

private:
    QLabel* Lists() { return Control<QLabel>(window_.get(), "FolderLists"); }
    // A working folder of its own, holding the lists named.
    void UseFolderWith(const QStringList& lists) {
        const QString folder = Path("work");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/from_Korvex")));
        for (const QString& list : lists)
            WriteFile(folder + QStringLiteral("/from_Korvex/") + list, "<x/>");
        window_->UseWorkingFolder(folder.toStdString());
    }

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    // As soon as a folder is opened, the row says which list it lacks, with the path below
    // the folder; the tooltip has the whole paths. The parse's own texts stay as they are.
    void folderRowNamesTheMissingList_data() {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("none")
            << QStringList()
            << QStringLiteral("В папке нет from_Korvex/tv_prog.xml и from_Korvex/sat.xml")
            << QStringList({QStringLiteral("tv_prog.xml"), QStringLiteral("sat.xml")});
        QTest::newRow("channels") << QStringList({QStringLiteral("sat.xml")})
                                  << QStringLiteral("В папке нет from_Korvex/tv_prog.xml")
                                  << QStringList({QStringLiteral("tv_prog.xml")});
        QTest::newRow("satellites") << QStringList({QStringLiteral("tv_prog.xml")})
                                    << QStringLiteral("В папке нет from_Korvex/sat.xml")
                                    << QStringList({QStringLiteral("sat.xml")});
        QTest::newRow("both") << QStringList(
                                     {QStringLiteral("tv_prog.xml"), QStringLiteral("sat.xml")})
                              << QString() << QStringList();
    }
    void folderRowNamesTheMissingList() {
        QFETCH(QStringList, present);
        QFETCH(QString, said);
        QFETCH(QStringList, missing);
        UseFolderWith(present);
        QCOMPARE(Lists()->text(), said);
        QCOMPARE(Lists()->isVisible(), true);
        QStringList paths;
        const QString base = QString::fromStdString(window_->Tables().BaseDir);
        for (const QString& list : missing)
            paths << base + QStringLiteral("from_Korvex") + QDir::separator() + list;
        QCOMPARE(Lists()->toolTip(), paths.join(QLatin1Char('\n')));
        QVERIFY(Lists()->geometry().bottom() < Control(window_.get(), "TabSheet3")->height());
    }

    // At start in a folder without lists the row says so at once; once the user has put
    // them there, the next parse clears it, and the parse's status text is its own.
    void startAndParse() {
        QCOMPARE(Lists()->text(),
                 QStringLiteral("В папке нет from_Korvex/tv_prog.xml и from_Korvex/sat.xml"));
        ClickTab(window_.get(), 1);
        Click(window_.get(), "Button1");
        QTRY_VERIFY(Control(window_.get(), "Button1")->isEnabled());
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Не найден XML \"sat.xml\"!!! Не найден XML \"tv_prog.xml\"!!!"));
        WriteFile(Path("from_Korvex/tv_prog.xml"), "<programs/>");
        Click(window_.get(), "Button1");
        QTRY_VERIFY(Control(window_.get(), "Button1")->isEnabled());
        QCOMPARE(Lists()->text(), QStringLiteral("В папке нет from_Korvex/sat.xml"));
        WriteFile(Path("from_Korvex/sat.xml"), "<sat/>");
        ClickTab(window_.get(), 0);  // coming back to the page looks again
        QVERIFY(Lists()->text().isEmpty());
    }

    // Hovering a spin box shows what it sets and in which unit; its own tooltip stays empty,
    // as the form has it.
    void toleranceHints_data() {
        QTest::addColumn<QString>("hint");
        QTest::newRow("SpE1") << QStringLiteral(
            "Нижняя граница погрешности частоты транспондера, МГц (от −3 до 0).\n"
            "Поиск пиконов её не учитывает: частоты сравниваются точно.");
        QTest::newRow("SpE2") << QStringLiteral(
            "Верхняя граница погрешности частоты транспондера, МГц (от 0 до 3).\n"
            "Поиск пиконов её не учитывает: частоты сравниваются точно.");
    }
    void toleranceHints() {
        QFETCH(QString, hint);
        auto* box = Control<QSpinBox>(window_.get(), QTest::currentDataTag());
        QVERIFY(box);
        QVERIFY(box->toolTip().isEmpty());
        QCOMPARE(HoverHint(box), hint);
        // The pointer rests on the number field inside the box.
        QWidget* field = box->childAt(box->rect().center());
        QVERIFY(field);
        const QPoint pos = field->rect().center();
        QHelpEvent event(QEvent::ToolTip, pos, field->mapToGlobal(pos));
        QApplication::sendEvent(field, &event);
        QTRY_COMPARE(QToolTip::text(), hint);
        QToolTip::hideText();
    }
};

}  // namespace picon::test

QTEST_MAIN(picon::test::SettingsHintsTest)
#include "settings_hints_test.moc"
