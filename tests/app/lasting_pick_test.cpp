// A decision made by hand lasts, or the window says why it did not: a picture picked from
// outside the working folder is kept in it, and a parse that cannot apply a choice says so in
// a box naming the channel and the reason.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "tests/app/app_test_support.h"

namespace picon::test {

class LastingPickTest : public QObject, WindowFixture {
    Q_OBJECT

private:
    ParseTables& T() { return window_->Tables(); }
    QByteArray Choices() {
        QFile file(Path("picon-choices.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // «Парсинг», as a click does; the text of the box it shows, if any.
    QString Parse() {
        box_.clear();
        AnswerMessageBox(&box_);
        ClickTab(window_.get(), 1);
        Click(window_.get(), "Button1");
        [this] {
            QTRY_VERIFY_WITH_TIMEOUT(Control(window_.get(), "Button1")->isEnabled(), 10000);
        }();
        QTest::qWait(50);  // a box comes right after the parse
        return box_;
    }
    QString box_;  // outlives the wait for a box, which goes on after a parse without one

private slots:
    // Two channels, A without a picon and B with the picon of its keys.
    void init() {
        OpenWindow();
        WriteFile(Path("from_Korvex/sat.xml"),
                  "<sat name=\"Astra\" longitude=\"192\" sat_key=\"1\"><transponder tp_key=\"10\" "
                  "frequency=\"12073\" polarization=\"V\" transport_stream_id=\"1\" "
                  "original_network_id=\"1\"/></sat>");
        WriteFile(Path("from_Korvex/tv_prog.xml"),
                  "<programs count=\"2\"><prog sat_key=\"1\" tp_key=\"10\" service_id=\"7\" "
                  "name=\"A\"/><prog sat_key=\"1\" tp_key=\"10\" service_id=\"8\" "
                  "name=\"B\"/></programs>");
        QVERIFY(QDir().mkpath(Path("E2_Picon")));
        SavePicture(Path("E2_Picon/1_0_1_8_1_1_C02F29_0_0_0.png"), {220, 132}, Qt::red);
    }
    void cleanup() { CloseWindow(); }

    // A picture from a download folder is copied into Hand_Picon/ under its own name; the
    // choice names the copy, so the pick is there after the download is tidied away.
    void outsidePickOutlivesItsOriginal() {
        QTemporaryDir downloads;
        SavePicture(downloads.filePath(QStringLiteral("logo.png")), {50, 30}, Qt::green);
        QCOMPARE(Parse(), QString());
        ClickTab(window_.get(), 2);
        QCOMPARE(T().CurChanel, 0);
        AnswerFileDialog(downloads.filePath(QStringLiteral("logo.png")));
        Click(window_.get(), "Button2");
        const QString copy = Path("Hand_Picon/logo.png");
        QCOMPARE(QString::fromStdString(T().ChanelList[0].PiconFile), copy);
        QCOMPARE(Control<QLabel>(window_.get(), "IPicon")->toolTip(),
                 QStringLiteral("вручную\n") + copy);
        QVERIFY2(Choices().contains("\tA\tHand_Picon/logo.png\n"), Choices().constData());
        QVERIFY(QFile::exists(downloads.filePath(QStringLiteral("logo.png"))));  // untouched

        QVERIFY(downloads.remove());
        QCOMPARE(Parse(), QString());
        QCOMPARE(QString::fromStdString(T().ChanelList[0].PiconFile), QDir(copy).absolutePath());
        QCOMPARE(T().ChanelList[0].How.Rule, PiconRule::Hand);
    }

    // A choice that no longer applies is said after the parse, with its channel and why; so
    // is a choices file that cannot be read. The file is left as it was.
    void unappliedChoiceIsSaid() {
        const QByteArray line = "192\t12073\tV\t7\t1\t1\tA\tDownloads/logo.png\n";
        WriteFile(Path("picon-choices.txt"), line);
        const QString message = Parse();
        QVERIFY2(message.startsWith(QStringLiteral("Не весь выбор пиконов вручную применён:")),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("строка 1: канал \"A\": пикон "
                                                 "\"Downloads/logo.png\" не найден")),
                 qPrintable(message));
        QVERIFY(message.endsWith(QStringLiteral("Файл выбора не изменён.")));
        QCOMPARE(Choices(), line);
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 1 из 2, каналов без пикона 1."));

        QVERIFY(QFile::remove(Path("picon-choices.txt")));
        QVERIFY(QDir().mkpath(Path("picon-choices.txt")));
        const QString folder = Parse();
        QVERIFY2(folder.contains(QStringLiteral("picon-choices.txt: это папка, а не файл")),
                 qPrintable(folder));
        QCOMPARE(T().PiconFoundCount, 1);
    }
};

}  // namespace picon::test

QTEST_MAIN(picon::test::LastingPickTest)
#include "lasting_pick_test.moc"
