// The working folder in the window: the row on the settings page that shows it, the folder
// dialog that chooses another one, and the rules that choose it at start.

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sstream>

#include "app/remembered_folder.h"
#include "app/translations.h"
#include "app/window_start.h"
#include "commands/reports.h"
#include "tests/app/app_test_support.h"

namespace picon::test {

namespace {

QString Fixture(const char* name) {
    return QDir(QString::fromUtf8(PICON_FIXTURES "/cli/") + QString::fromUtf8(name))
        .canonicalPath();
}

// A folder as BaseDir keeps it: ending in the separator.
QString AsBaseDir(const QString& folder) { return QDir(folder).canonicalPath() + QLatin1Char('/'); }

QString BaseDir(TfPiconConverter& window) {
    return QFile::decodeName(window.Tables().BaseDir.c_str());
}

// Picks `folder` in the next folder dialog after checking what the dialog is, or cancels it
// when folder is empty. *seen gets the folder the dialog opened in.
void AnswerFolderDialog(const QString& folder, QString* seen) {
    WhenModal([folder, seen](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog || dialog->objectName() != QStringLiteral("FolderDialog")) return false;
        *seen = dialog->directory().absolutePath();
        const bool kind = dialog->windowTitle() == QStringLiteral("Выбор рабочей папки") &&
                          dialog->fileMode() == QFileDialog::Directory &&
                          dialog->testOption(QFileDialog::ShowDirsOnly) &&
                          dialog->testOption(QFileDialog::DontUseNativeDialog);
        if (!kind) *seen = QStringLiteral("not the folder dialog");
        if (folder.isEmpty()) {
            dialog->reject();
            return true;
        }
        dialog->setDirectory(folder);
        dialog->selectFile(folder);
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(folder);
        static_cast<QDialog*>(dialog)->accept();
        return true;
    });
}

}  // namespace

class WorkingFolderTest : public QObject, WindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(InstallQtTranslations(*qApp));
        SetSettingsNames();
        // This run's settings file is its own, never the user's nor another test run's.
        QVERIFY(settings_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    }

    void init() {
        RememberFolder("");
        OpenWindow();
    }
    void cleanup() { CloseWindow(); }

    // The row shows the working folder the window started in, whole, and cannot be typed in.
    void folderRow() {
        auto* edit = Control<QLineEdit>(window_.get(), "WorkingFolderEdit");
        QVERIFY(edit);
        QCOMPARE(edit->parentWidget()->objectName(), QStringLiteral("TabSheet3"));
        QCOMPARE(edit->geometry(), QRect(126, 248, 296, 25));
        QVERIFY(edit->isReadOnly());
        const QString folder = AsBaseDir(dir_->path());
        QCOMPARE(BaseDir(*window_), folder);
        QCOMPARE(edit->text(), folder);
        QCOMPARE(edit->toolTip(), folder);
        QVERIFY(Control<QPushButton>(window_.get(), "ChooseFolderButton")->isEnabled());
        // The dialog speaks the window's language.
        QCOMPARE(QApplication::translate("QFileDialog", "&Choose"), QStringLiteral("&Выбрать"));
    }

    // Choosing a folder starts afresh there: the old folder's tables and what showed them are
    // gone, the status bar names the new folder, and the next parse reads it.
    void chooseFolder() {
        ParseTables& tables = window_->Tables();
        tables.ChanelList.resize(3);
        tables.TpList.resize(2);
        tables.Parsed = true;
        tables.CurChanel = 2;
        tables.SearchText = "спорт";
        Control<QPlainTextEdit>(window_.get(), "Memo1")->appendPlainText(QStringLiteral("отчёт"));
        Control<QLabel>(window_.get(), "P_Chanel")->setText(QStringLiteral("Канал"));

        const QString small = Fixture("small");
        QString opened;
        AnswerFolderDialog(small, &opened);
        Click(window_.get(), "ChooseFolderButton");
        QCOMPARE(opened, QDir(dir_->path()).canonicalPath());  // it opens on the folder in use

        const QString folder = AsBaseDir(small);
        QCOMPARE(BaseDir(*window_), folder);
        QVERIFY(tables.ChanelList.empty());
        QVERIFY(tables.TpList.empty());
        QVERIFY(!tables.Parsed);
        QCOMPARE(tables.CurChanel, 0);
        QVERIFY(tables.SearchText.empty());
        QVERIFY(Control<QPlainTextEdit>(window_.get(), "Memo1")->toPlainText().isEmpty());
        QVERIFY(Control<QLabel>(window_.get(), "P_Chanel")->text().isEmpty());
        QCOMPARE(StatusText(window_.get()), QStringLiteral("Рабочая папка: ") + folder);
        QCOMPARE(Control<QLineEdit>(window_.get(), "WorkingFolderEdit")->text(), folder);
        QCOMPARE(QDir(Control<QFileDialog>(window_.get(), "OD")->directory()).canonicalPath(),
                 small);
        QCOMPARE(QFile::decodeName(RememberedFolder().c_str()), folder);
        // As after a start, the picon page waits for a parse.
        QString message;
        AnswerMessageBox(&message);
        ClickTab(window_.get(), 2);
        QCOMPARE(message, Shown(kNotParsedMessage));

        Click(window_.get(), "Button1");
        QTRY_COMPARE(StatusText(window_.get()),
                     QStringLiteral("Найдено пиконов: 4 из 6, каналов без пикона 2."));
    }

    // A dialog closed without a choice changes nothing.
    void cancelFolderDialog() {
        window_->Tables().ChanelList.resize(1);
        const QString before = BaseDir(*window_);
        QString opened;
        AnswerFolderDialog(QString(), &opened);
        Click(window_.get(), "ChooseFolderButton");
        QCOMPARE(opened, QDir(dir_->path()).canonicalPath());
        QCOMPARE(BaseDir(*window_), before);
        QCOMPARE(window_->Tables().ChanelList.size(), size_t{1});
        QVERIFY(StatusText(window_.get()).isEmpty());
        QVERIFY(RememberedFolder().empty());
    }

    // Where a window starts: the folder on the command line; else the current folder, unless
    // it holds no from_Korvex/ and the folder chosen last time still does.
    void startRules_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("start");
        const QString exports = Fixture("small");    // holds from_Korvex/
        const QString other = Fixture("only_sat");   // holds one too
        const QString bare = Fixture("no_exports");  // holds none
        const QString gone = exports + QStringLiteral("-gone");
        QTest::newRow("in a working folder") << exports << other << QStringList{} << exports;
        QTest::newRow("from the menu") << bare << other << QStringList{} << other;
        QTest::newRow("from the menu, nothing chosen yet")
            << bare << QString() << QStringList{} << bare;
        QTest::newRow("from the menu, the choice holds no exports")
            << bare << bare << QStringList{} << bare;
        QTest::newRow("from the menu, the choice is gone") << bare << gone << QStringList{} << bare;
        QTest::newRow("a folder named") << exports << other << QStringList{bare} << bare;
        QTest::newRow("a folder named, relative")
            << QFileInfo(exports).path() << other << QStringList{QStringLiteral("no_exports")}
            << bare;
    }

    void startRules() {
        QFETCH(QString, current);
        QFETCH(QString, remembered);
        QFETCH(QStringList, words);
        QFETCH(QString, start);
        RememberFolder(QFile::encodeName(remembered).toStdString());
        QVERIFY(QDir::setCurrent(current));
        std::ostringstream err;
        QVERIFY(!EnterStartFolder(words, err));
        QCOMPARE(err.str(), std::string());
        TfPiconConverter window;
        QCOMPARE(BaseDir(window), AsBaseDir(start));
        QCOMPARE(Control<QLineEdit>(&window, "WorkingFolderEdit")->text(), AsBaseDir(start));
    }

    // A command line the window cannot start with ends with status 2 and says why: on stderr,
    // and in Russian for the message box of a program started where nobody reads stderr.
    void badStart() {
        const QString folder = QDir::currentPath();
        const QString missing = Fixture("small") + QStringLiteral("-missing");
        const struct {
            QStringList words;
            std::string problem;
            QString message;
        } cases[] = {
            {{QStringLiteral("--frobnicate")},
             "picon-converter: Неизвестный параметр \"--frobnicate\".",
             QStringLiteral("Неизвестный параметр \"--frobnicate\".")},
            {{missing},
             "picon-converter: Не найдена папка \"" + missing.toStdString() + "\".",
             QStringLiteral("Не найдена папка \"") + missing + QStringLiteral("\".")},
            {{Fixture("small"), Fixture("only_sat")},
             "Можно указать только одну рабочую папку",
             QStringLiteral("Можно указать только одну рабочую папку, а не ещё и \"") +
                 Fixture("only_sat") + QStringLiteral("\".")},
        };
        for (const auto& c : cases) {
            std::ostringstream err;
            const std::optional<StartRefusal> refusal = EnterStartFolder(c.words, err);
            QVERIFY(refusal);
            QCOMPARE(refusal->status, 2);
            QCOMPARE(refusal->message, c.message);
            QVERIFY2(err.str().find(c.problem) != std::string::npos, err.str().c_str());
            QVERIFY(err.str().find("Запуск: picon-converter [ПАПКА]") != std::string::npos);
            QCOMPARE(QDir::currentPath(), folder);  // nothing moved
        }
    }

private:
    QTemporaryDir settings_;
};

}  // namespace picon::test

QTEST_MAIN(picon::test::WorkingFolderTest)
#include "working_folder_test.moc"
