// The picon page's ways to a hand pick besides its button, and the dialog's face: Return in
// the search field, a picture file dropped onto the picture box, the dialog's title and
// filters, and the reason a picture cannot be shown in Russian.

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "app/translations.h"
#include "picons/receiver_files.h"
#include "tests/app/app_test_support.h"
#include "tests/support/tables.h"

namespace picon::test {

namespace {}  // namespace

class HandPickTest : public QObject, WindowFixture {
    Q_OBJECT

private:
    ParseTables& T() { return window_->Tables(); }
    QLabel* Picture() { return Control<QLabel>(window_.get(), "IPicon"); }

private slots:
    // Three channels, none with a picon.
    void init() {
        OpenWindow();
        SavePicture(Path("picked.png"), {50, 30}, Qt::green);
        SavePicture(Path("picked.jpeg"), {50, 30}, Qt::blue);
        SavePicture(Path("picked.bmp"), {50, 30}, Qt::red);
        WriteFile(Path("broken.jpg"), "\xff\xd8\xff not a picture");
        T().TpList = {test::Transponder(1)};
        for (const char* name : {"Первый", "  Россия 1 ", "Спорт"}) {
            const auto sid = static_cast<int32_t>(T().ChanelList.size() + 1);  // a file of its own
            T().ChanelList.push_back(test::ChannelOn(T().TpList[0], sid, {}, name));
        }
        T().ChanelCount = 3;
        T().Parsed = true;
        ClickTab(window_.get(), 2);
        QCOMPARE(T().CurChanel, 0);
    }
    void cleanup() { CloseWindow(); }

    // Return in the search field does what "Поиск" does, the blank text's message included.
    void returnSearches() {
        auto* edit = Control<QLineEdit>(window_.get(), "EfCh");
        edit->setFocus();
        edit->setText(QStringLiteral("спорт"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(T().CurChanel, 2);
        QCOMPARE(T().SearchText, std::string("спорт"));
        QCOMPARE(Control<QLabel>(window_.get(), "P_Chanel")->text(), QStringLiteral("Спорт"));
        edit->setText(QStringLiteral("  "));
        QString message;
        AnswerMessageBox(&message);
        QTest::keyClick(edit, Qt::Key_Enter);
        QCOMPARE(message, QStringLiteral("Введите имя канала!"));
        QCOMPARE(T().CurChanel, 2);
    }

    // A box with a short message is still wide enough for the program's title beside the
    // frame's buttons, which a window manager would otherwise cut to «Конве... Korvex».
    void boxShowsItsTitleWhole() {
        QString title;
        int width = 0;
        WhenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) return false;
            title = box->windowTitle();
            width = box->width();
            box->accept();
            return true;
        });
        Click(window_.get(), "bFind");  // the blank search text's «Введите имя канала!»
        QCOMPARE(title, QStringLiteral("Конвертер пиконов Korvex"));
        const int titleWidth = QFontMetrics(QApplication::font()).horizontalAdvance(title);
        QVERIFY2(width >= titleWidth + 140, qPrintable(QString::number(width)));
    }

    // The dialog names the channel and offers both kinds at once, then each kind.
    void dialogNamesTheChannel() {
        Click(window_.get(), "Bnext");  // Россия 1
        QString title;
        QStringList filters;
        QString chosen;
        WhenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog) return false;
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            chosen = dialog->selectedNameFilter();
            dialog->reject();
            return true;
        });
        Click(window_.get(), "Button2");
        QCOMPARE(title, QStringLiteral("Пикон для канала \"Россия 1\""));
        QCOMPARE(filters, QStringList({QStringLiteral("Рисунки (*.png *.jpg *.jpeg)"),
                                       QStringLiteral("Рисунки PNG (*.png)"),
                                       QStringLiteral("Рисунки JPEG (*.jpg *.jpeg)")}));
        QCOMPARE(chosen, filters.first());
    }

    // The dialog's list speaks Russian though the tests run under C.UTF-8: Qt words sizes,
    // dates and a folder's type in the system's locale unless the window says otherwise.
    void dialogListInRussian() {
        InstallQtTranslations(*qApp);
        QCOMPARE(QLocale().language(), QLocale::Russian);
        QVERIFY(QDir().mkpath(Path("Папка с пиконами")));
        QStringList sizes, types, dates;
        WhenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog) return false;
            QAbstractItemModel* list = dialog->proxyModel();
            if (!list) return false;
            const QModelIndex root =
                dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"))->rootIndex();
            if (list->rowCount(root) < 3) return false;  // the folder is still being read
            for (int row = 0; row < list->rowCount(root); ++row) {
                sizes << list->index(row, 1, root).data().toString();
                types << list->index(row, 2, root).data().toString();
                dates << list->index(row, 3, root).data().toString();
            }
            dialog->reject();
            return true;
        });
        Click(window_.get(), "Button2");
        QVERIFY2(types.contains(QStringLiteral("Папка")), qPrintable(types.join(u'|')));
        QVERIFY2(sizes.contains(QString::number(QFileInfo(Path("broken.jpg")).size()) +
                                QStringLiteral(" байт")),
                 qPrintable(sizes.join(u'|')));
        const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        QVERIFY2(dates.first().startsWith(today), qPrintable(dates.join(u'|')));
        QVERIFY(dates.first().contains(QLatin1Char('.')));
    }

    // A PNG or JPEG file dropped onto the picture is a hand pick for the shown channel, by
    // the dialog's path: the picture, the count line, the choices file. Other files, several
    // files and pictures that cannot be read are refused as the dialog's pick refuses them.
    void dropOntoThePicture() {
        QVERIFY(!DropFiles(Picture(), Picture()->rect().center(),
                           {QUrl::fromLocalFile(Path("picked.bmp"))}));
        QVERIFY(!DropFiles(
            Picture(), Picture()->rect().center(),
            {QUrl::fromLocalFile(Path("picked.png")), QUrl::fromLocalFile(Path("picked.jpeg"))}));
        QVERIFY(!DropFiles(Picture(), Picture()->rect().center(),
                           {QUrl(QStringLiteral("https://example.org/a.png"))}));
        QVERIFY(!T().ChanelList[0].HasPicon);

        QVERIFY(DropFiles(Picture(), Picture()->rect().center(),
                          {QUrl::fromLocalFile(Path("picked.jpeg"))}));
        QTRY_VERIFY(T().ChanelList[0].HasPicon);
        QCOMPARE(QString::fromStdString(T().ChanelList[0].PiconFile), Path("picked.jpeg"));
        QCOMPARE(T().ChanelList[0].How.Rule, PiconRule::Hand);
        QCOMPARE(T().PiconFoundCount, 1);
        QVERIFY(!Picture()->pixmap().isNull());
        QCOMPARE(Picture()->toolTip(), QStringLiteral("вручную\n") + Path("picked.jpeg"));
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 1 из 3, каналов без пикона 2. Номер канала 1"));
        QFile choices(Path("picon-choices.txt"));
        QVERIFY(choices.open(QIODevice::ReadOnly));
        QVERIFY(choices.readAll().contains("picked.jpeg"));

        QString message;
        AnswerMessageBox(&message);
        QVERIFY(DropFiles(Picture(), Picture()->rect().center(),
                          {QUrl::fromLocalFile(Path("broken.jpg"))}));
        QTRY_VERIFY(!message.isEmpty());
        QVERIFY2(message.contains(Path("broken.jpg")), qPrintable(message));
        QCOMPARE(QString::fromStdString(T().ChanelList[0].PiconFile), Path("picked.jpeg"));
    }

    // A pick for channels that share one file on the receiver says so in a line that fits the
    // fixed window, however large the counts; the panel's tooltip has the whole word.
    void sharedFileStatusFits() {
        T().ChanelList[1].Sid = T().ChanelList[0].Sid;  // one file on the receiver
        IndexReceiverFiles(T());                        // as a parse finds it
        T().ChanelCount = 10000;
        T().PiconFoundCount = 9000;
        QVERIFY(DropFiles(Picture(), Picture()->rect().center(),
                          {QUrl::fromLocalFile(Path("picked.png"))}));
        QTRY_VERIFY(T().ChanelList[1].HasPicon);
        auto* panel = Control<QLabel>(window_.get(), "StatusPanel");
        QVERIFY2(panel->text().endsWith(QStringLiteral(". Общий файл: 2")),
                 qPrintable(panel->text()));
        T().CurChanel = 9999;  // the widest channel number
        const QString widest = panel->text().replace(QStringLiteral("Номер канала 1."),
                                                     QStringLiteral("Номер канала 10000."));
        QVERIFY2(panel->fontMetrics().horizontalAdvance(widest) <= panel->width(),
                 qPrintable(QStringLiteral("%1 > %2")
                                .arg(panel->fontMetrics().horizontalAdvance(widest))
                                .arg(panel->width())));
        QCOMPARE(
            panel->toolTip(),
            panel->text() +
                QStringLiteral("\nФайл на ресивере общий у 2 каналов: выбор применён ко всем."));
    }

    // Files that are no hand pick are refused as they come over the picture, and the status
    // line says what may be dropped.
    void refusedDropSaysWhy() {
        WriteFile(Path("notes.txt"), "text");
        WriteFile(Path("moving.gif"), "GIF89a");
        QVERIFY(QDir().mkpath(Path("Пиконы")));
        const QList<QList<QUrl>> refused = {
            {QUrl::fromLocalFile(Path("picked.png")), QUrl::fromLocalFile(Path("picked.jpeg"))},
            {QUrl::fromLocalFile(Path("notes.txt"))},
            {QUrl::fromLocalFile(Path("moving.gif"))},
            {QUrl::fromLocalFile(Path("Пиконы"))}};
        for (const QList<QUrl>& urls : refused) {
            Control<QLabel>(window_.get(), "StatusPanel")->clear();
            QVERIFY(!DropFiles(Picture(), Picture()->rect().center(), urls));
            QCOMPARE(StatusText(window_.get()),
                     QStringLiteral("Можно бросить один рисунок PNG или JPEG"));
        }
        QVERIFY(!T().ChanelList[0].HasPicon);
    }

    // The picture box's message says in Russian why a picture cannot be shown.
    void reasonInRussian() {
        QFile whole(Path("picked.png"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        WriteFile(Path("cut.png"), bytes.left(bytes.size() / 2));
        QString message;
        AnswerFileDialog(Path("cut.png"));
        AnswerMessageBox(&message);
        Click(window_.get(), "Button2");
        QCOMPARE(message, QStringLiteral("Не удалось показать рисунок \"") + Path("cut.png") +
                              QStringLiteral("\": файл обрезан"));
    }
};

}  // namespace picon::test

QTEST_MAIN(picon::test::HandPickTest)
#include "hand_pick_test.moc"
