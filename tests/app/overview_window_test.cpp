// The overview beyond its grid: the same grid in a window of its own that keeps in step with
// the page and remembers its place, the key to the marks, the count of the cells shown,
// Return on a cell, namesakes told apart, the status bar, and picture files dropped on cells.

#include "app/overview_window.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <memory>

#include "app/mark_legend.h"
#include "app/overview_page.h"
#include "app/remembered_folder.h"
#include "tests/app/app_test_support.h"

namespace picon::test {

namespace {

QList<int> CellsOf(QListView* view) {
    QList<int> channels;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        channels << view->model()->index(row, 0).data(OverviewModel::ChannelRole).toInt();
    return channels;
}

QModelIndex CellOf(QListView* view, int channel) {
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        if (index.data(OverviewModel::ChannelRole).toInt() == channel) return index;
    }
    return {};
}

}  // namespace

class OverviewWindowTest : public QObject, WindowFixture {
    Q_OBJECT

private:
    ParseTables& T() { return window_->Tables(); }
    QListView* PageGrid() { return Control<QListView>(window_.get(), "OverviewGridView"); }
    QWidget* OwnWindow() { return Control(window_.get(), "OverviewWindow"); }
    QListView* WindowGrid() { return Control<QListView>(window_.get(), "OverviewWindowGrid"); }

    void ShowPage() {
        ClickTab(window_.get(), 3);
        QCOMPARE(Control<QTabWidget>(window_.get(), "PControl")->currentIndex(), 3);
    }
    void OpenOwnWindow() {
        Click(window_.get(), "OverviewWindowButton");
        QVERIFY(OwnWindow());
        QVERIFY(QTest::qWaitForWindowExposed(OwnWindow()));
    }

    // Five channels as a parse leaves them: 0 by keys, 1 without picon, 2 sharing channel
    // 0's picon, 3 without picon and of channel 0's name, 4 picked by hand.
    void Fill() {
        auto ch = [](std::string name, QString picon, PiconRule rule, bool shared = false) {
            TChanel c;
            c.SatKey = 1;
            c.Name = std::move(name);
            c.HasPicon = !picon.isEmpty();
            c.PiconFile = picon.toStdString();
            c.How = {rule, shared};
            return c;
        };
        Ttp tp;
        tp.SatKey = 1;
        T().TpList = {tp};
        T().ChanelList = {
            ch("Первый", Path("green.png"), PiconRule::Pass1), ch("Россия 1", {}, PiconRule::None),
            ch("Первый HD", Path("green.png"), PiconRule::Pass3, true),
            ch(" первый ", {}, PiconRule::None), ch("Спорт", Path("green.png"), PiconRule::Hand)};
        // Each its own service, so that no two share a file on the receiver.
        for (size_t i = 0; i < T().ChanelList.size(); ++i)
            T().ChanelList[i].Sid = static_cast<int32_t>(i + 1);
        T().ChanelCount = 5;
        T().PiconFoundCount = 3;
        T().Parsed = true;
    }

private slots:
    void initTestCase() {
        SetSettingsNames();
        // This run's settings file is its own, never the user's nor another test run's.
        QVERIFY(settings_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    }
    void init() {
        QSettings().clear();
        OpenWindow();
        SavePicture(Path("green.png"), {220, 132}, Qt::green);
        SavePicture(Path("blue.jpg"), {100, 60}, Qt::blue);
        SavePicture(Path("red.jpeg"), {100, 60}, Qt::red);
        SavePicture(Path("plain.bmp"), {100, 60}, Qt::red);
        WriteFile(Path("broken.png"), "\x89PNG\r\n\x1a\nnot a picture");
        Fill();
    }
    void cleanup() { CloseWindow(); }

    // The window shows the page's grid: the same cells under the same filter and search, a
    // change in either view shown in the other, and the marks, the count and the key alike.
    void ownWindowShowsThePagesGrid() {
        ShowPage();
        auto* button = Control<QPushButton>(window_.get(), "OverviewWindowButton");
        QCOMPARE(button->text(), QStringLiteral("Открыть в отдельном окне"));
        OpenOwnWindow();
        QVERIFY(OwnWindow()->isWindow());
        QCOMPARE(OwnWindow()->windowTitle(), QStringLiteral("Обзор"));
        QVERIFY(OwnWindow()->maximumWidth() > 2000);  // resizable, unlike the main window
        QCOMPARE(WindowGrid()->model(), PageGrid()->model());
        QCOMPARE(CellsOf(WindowGrid()), QList<int>({0, 1, 2, 3, 4}));

        auto* pageFilter = Control<QComboBox>(window_.get(), "OverviewFilterBox");
        auto* ownFilter = Control<QComboBox>(window_.get(), "OverviewWindowFilter");
        auto* pageSearch = Control<QLineEdit>(window_.get(), "OverviewSearchEdit");
        auto* ownSearch = Control<QLineEdit>(window_.get(), "OverviewWindowSearch");
        QCOMPARE(ownFilter->count(), pageFilter->count());
        QCOMPARE(ownSearch->placeholderText(), pageSearch->placeholderText());
        ownFilter->setCurrentIndex(1);  // without picon
        QCOMPARE(pageFilter->currentIndex(), 1);
        QCOMPARE(CellsOf(PageGrid()), QList<int>({1, 3}));
        QCOMPARE(Control<QLabel>(window_.get(), "OverviewCount")->text(),
                 QStringLiteral("Показано 2 из 5"));
        QCOMPARE(Control<QLabel>(window_.get(), "OverviewWindowCount")->text(),
                 QStringLiteral("Показано 2 из 5"));
        pageFilter->setCurrentIndex(0);
        QCOMPARE(ownFilter->currentIndex(), 0);
        pageSearch->setText(QStringLiteral("перв"));
        QCOMPARE(ownSearch->text(), QStringLiteral("перв"));
        QCOMPARE(CellsOf(WindowGrid()), QList<int>({0, 2, 3}));
        ownSearch->clear();
        QVERIFY(pageSearch->text().isEmpty());
        QCOMPARE(CellsOf(PageGrid()), QList<int>({0, 1, 2, 3, 4}));
        QVERIFY(Control<MarkLegend>(window_.get(), "OverviewWindowLegend")->Wide());

        // A second click brings the one window forward, it makes no other.
        Click(window_.get(), "OverviewWindowButton");
        QCOMPARE(window_->findChildren<OverviewWindow*>().size(), 1);
    }

    // A pick in the window's menu shows in the page, a removal on the page in the window.
    void viewsStayInStep() {
        ShowPage();
        OpenOwnWindow();
        Control<QComboBox>(window_.get(), "OverviewWindowFilter")->setCurrentIndex(1);
        QCOMPARE(CellsOf(WindowGrid()), QList<int>({1, 3}));
        auto* menu = WindowGrid()->findChild<QMenu*>(QStringLiteral("OverviewMenu"));
        QVERIFY(menu);
        emit WindowGrid()->customContextMenuRequested(
            WindowGrid()->visualRect(CellOf(WindowGrid(), 1)).center());
        QTRY_VERIFY(menu->isVisible());
        AnswerFileDialog(Path("blue.jpg"));
        menu->findChild<QAction*>(QStringLiteral("OverviewPick"))->trigger();
        menu->hide();
        QVERIFY(T().ChanelList[1].HasPicon);
        QCOMPARE(CellsOf(PageGrid()), QList<int>({3}));
        QCOMPARE(CellsOf(WindowGrid()), QList<int>({3}));
        QCOMPARE(Control<QLabel>(window_.get(), "OverviewCount")->text(),
                 QStringLiteral("Показано 1 из 5"));

        Control<QComboBox>(window_.get(), "OverviewFilterBox")->setCurrentIndex(0);
        auto* pageMenu = PageGrid()->findChild<QMenu*>(QStringLiteral("OverviewMenu"));
        emit PageGrid()->customContextMenuRequested(
            PageGrid()->visualRect(CellOf(PageGrid(), 0)).center());
        QTRY_VERIFY(pageMenu->isVisible());
        pageMenu->findChild<QAction*>(QStringLiteral("OverviewRemove"))->trigger();
        pageMenu->hide();
        QVERIFY(!T().ChanelList[0].HasPicon);
        QCOMPARE(CellOf(WindowGrid(), 0).data(OverviewModel::PiconRole).toString(), QString());
    }

    // A double-click in the window opens the channel on the picon page of the main window.
    void windowOpensTheChannel() {
        ShowPage();
        OpenOwnWindow();
        const QRect cell = WindowGrid()->visualRect(CellOf(WindowGrid(), 2));
        QTest::mouseClick(WindowGrid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(WindowGrid()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(Control<QTabWidget>(window_.get(), "PControl")->currentIndex(), 2);
        QCOMPARE(T().CurChanel, 2);
        QCOMPARE(Control<QLabel>(window_.get(), "P_Chanel")->text(), QStringLiteral("Первый HD"));
    }

    // The window comes back where and as large as it was left, in this run and the next.
    void windowRemembersItsPlace() {
        ShowPage();
        OpenOwnWindow();
        const QRect place(60, 50, 900, 640);
        OwnWindow()->setGeometry(place);
        QTRY_COMPARE(OwnWindow()->geometry().size(), place.size());
        OwnWindow()->close();
        QVERIFY(QSettings().contains(QStringLiteral("overviewWindow/geometry")));

        CloseWindow();  // the next start
        OpenWindow();
        Fill();
        ShowPage();
        OpenOwnWindow();
        QCOMPARE(OwnWindow()->size(), place.size());

        // The program ends with the window open: it comes back as it was then.
        const QSize larger(1000, 700);
        OwnWindow()->resize(larger);
        QTRY_COMPARE(OwnWindow()->size(), larger);
        CloseWindow();
        OpenWindow();
        Fill();
        ShowPage();
        OpenOwnWindow();
        QCOMPARE(OwnWindow()->size(), larger);
    }

    // While a parse has the tables the window takes no clicks; afterwards it shows the new
    // parse.
    void windowFollowsAParse() {
        ShowPage();
        OpenOwnWindow();
        T().ChanelList.clear();
        T().Parsed = false;
        CopyWorkingFolder("cli/small");
        if (QTest::currentTestFailed()) return;
        ClickTab(window_.get(), 1);
        Click(window_.get(), "Button1");
        // The worker's end comes through the event loop, so the window is still held here.
        QVERIFY(!OwnWindow()->isEnabled());
        QTRY_VERIFY(Control(window_.get(), "Button1")->isEnabled());
        QVERIFY(OwnWindow()->isEnabled());
        QVERIFY(!T().ChanelList.empty());
        QCOMPARE(WindowGrid()->model()->rowCount(), static_cast<int>(T().ChanelList.size()));
        QCOMPARE(Control<QLabel>(window_.get(), "OverviewWindowCount")->text(),
                 QStringLiteral("Показано %1 из %1").arg(T().ChanelList.size()));
    }

    // The page's key shows each mark and says in its tooltip what every one means.
    void keyToTheMarks() {
        ShowPage();
        auto* legend = Control<MarkLegend>(window_.get(), "OverviewLegend");
        QVERIFY(legend && legend->isVisible());
        QVERIFY(!legend->Wide());
        QCOMPARE(legend->toolTip(),
                 QStringLiteral("К — по ключам\nО — общий пикон\nИ — по имени\nВ — вручную\n"
                                "У — убран вручную\n? — предложение"));
        QVERIFY(legend->width() >= legend->sizeHint().width());
        QCOMPARE(Control<QLabel>(window_.get(), "OverviewCount")->text(),
                 QStringLiteral("Показано 5 из 5"));
    }

    // Return on the selected cell opens its channel as a double-click does.
    void returnOpensTheCell() {
        ShowPage();
        PageGrid()->setFocus();
        PageGrid()->setCurrentIndex(CellOf(PageGrid(), 4));
        QTest::keyClick(PageGrid(), Qt::Key_Return);
        QCOMPARE(Control<QTabWidget>(window_.get(), "PControl")->currentIndex(), 2);
        QCOMPARE(T().CurChanel, 4);
        QCOMPARE(Control<QLabel>(window_.get(), "P_Chanel")->text(), QStringLiteral("Спорт"));
    }

    // Channels of one name carry their number in the list; the others their name alone.
    void namesakesToldApart() {
        ShowPage();
        const auto number = [this](int channel) {
            return CellOf(PageGrid(), channel).data(OverviewModel::NumberRole).toString();
        };
        QCOMPARE(number(0), QStringLiteral("№1"));
        QCOMPARE(number(3), QStringLiteral("№4"));
        QCOMPARE(number(1), QString());
        QCOMPARE(number(2), QString());  // "Первый HD" is another name
    }

    // On the overview the status bar keeps no channel number of the picon page.
    // Text one view's search field gets from the other shows the other's clear button too,
    // and clearing it there clears both.
    void clearButtonsInStep() {
        ShowPage();
        OpenOwnWindow();
        auto* page = Control<QLineEdit>(window_.get(), "OverviewSearchEdit");
        auto* own = OwnWindow()->findChild<QLineEdit*>(QStringLiteral("OverviewWindowSearch"));
        QVERIFY(page->isClearButtonEnabled() && own->isClearButtonEnabled());
        const auto shown = [](QLineEdit* edit) {
            for (QToolButton* button : edit->findChildren<QToolButton*>())
                if (button->property("opacity").toReal() > 0.99) return true;
            return false;
        };
        own->setText(QStringLiteral("перв"));
        QCOMPARE(page->text(), QStringLiteral("перв"));
        QTRY_VERIFY(shown(page));
        page->clear();
        QCOMPARE(own->text(), QString());
        QTRY_VERIFY(!shown(own));
        QCOMPARE(Control<QLabel>(window_.get(), "OverviewCount")->text(),
                 QStringLiteral("Показано 5 из 5"));
    }

    // The own window narrows the grid to one satellite, each named with its position; closed,
    // it leaves the page showing every satellite again.
    void satelliteFilter() {
        Ttp hotBird;
        hotBird.SatKey = 2;
        hotBird.TpKey = 5;
        hotBird.SatName = "Hot Bird";
        hotBird.Longitude = 130;
        T().TpList.push_back(hotBird);
        T().ChanelList[3].SatKey = 2;
        T().ChanelList[3].TpKey = 5;
        ShowPage();
        OpenOwnWindow();
        auto* box = OwnWindow()->findChild<QComboBox*>(QStringLiteral("OverviewWindowSatellite"));
        QVERIFY(box);
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        QCOMPARE(items, QStringList({QStringLiteral("Все спутники"), QStringLiteral("0.0°E"),
                                     QStringLiteral("Hot Bird 13.0°E")}));
        box->setCurrentIndex(2);
        QCOMPARE(CellsOf(WindowGrid()), QList<int>({3}));
        QCOMPARE(Control<QLabel>(window_.get(), "OverviewCount")->text(),
                 QStringLiteral("Показано 1 из 5"));
        OwnWindow()->close();
        QCOMPARE(CellsOf(PageGrid()), QList<int>({0, 1, 2, 3, 4}));
    }

    // Before the new folder's parse the own window says what to do, and a pick made in it is
    // said in its own status line.
    void ownWindowAfterAnotherFolder() {
        ShowPage();
        OpenOwnWindow();
        auto* status = OwnWindow()->findChild<QLabel*>(QStringLiteral("OverviewWindowStatus"));
        QVERIFY(status);
        QCOMPARE(status->text(), StatusText(window_.get()));
        window_->UseWorkingFolder(Path("").toStdString());
        QCOMPARE(OwnWindow()->findChild<QLabel*>(QStringLiteral("OverviewWindowCount"))->text(),
                 QStringLiteral("Нажмите «Парсинг»"));
        QCOMPARE(status->text(), StatusText(window_.get()));
    }

    void statusWithoutTheBrowsersChannel() {
        ClickTab(window_.get(), 2);
        QVERIFY(StatusText(window_.get()).contains(QStringLiteral("Номер канала")));
        ShowPage();
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 3 из 5, каналов без пикона 2."));
    }

    // A PNG or JPEG file dropped onto a cell is a hand pick for its channel, saved in the
    // choices file; other files and several files are not taken.
    void dropOntoACell() {
        ShowPage();
        QWidget* viewport = PageGrid()->viewport();
        const QPoint onRussia = PageGrid()->visualRect(CellOf(PageGrid(), 1)).center();
        QVERIFY(!DropFiles(viewport, onRussia, {QUrl::fromLocalFile(Path("plain.bmp"))}));
        QVERIFY(!DropFiles(
            viewport, onRussia,
            {QUrl::fromLocalFile(Path("blue.jpg")), QUrl::fromLocalFile(Path("red.jpeg"))}));
        QVERIFY(!DropFiles(viewport, QPoint(viewport->width() - 3, viewport->height() - 3),
                           {QUrl::fromLocalFile(Path("blue.jpg"))}));  // past the last cell
        QVERIFY(!T().ChanelList[1].HasPicon);

        QVERIFY(DropFiles(viewport, onRussia, {QUrl::fromLocalFile(Path("red.jpeg"))}));
        QTRY_VERIFY(T().ChanelList[1].HasPicon);
        QCOMPARE(QString::fromStdString(T().ChanelList[1].PiconFile), Path("red.jpeg"));
        QCOMPARE(T().ChanelList[1].How.Rule, PiconRule::Hand);
        QCOMPARE(T().PiconFoundCount, 4);
        QCOMPARE(Control<QTabWidget>(window_.get(), "PControl")->currentIndex(), 3);
        QFile choices(Path("picon-choices.txt"));
        QVERIFY(choices.open(QIODevice::ReadOnly));
        QVERIFY(choices.readAll().contains("red.jpeg"));

        // A file that is no picture: the hand pick's own message, and nothing changes.
        QString message;
        AnswerMessageBox(&message);
        QVERIFY(DropFiles(viewport, PageGrid()->visualRect(CellOf(PageGrid(), 3)).center(),
                          {QUrl::fromLocalFile(Path("broken.png"))}));
        QTRY_VERIFY(!message.isEmpty());
        QVERIFY2(message.contains(Path("broken.png")), qPrintable(message));
        QVERIFY(!T().ChanelList[3].HasPicon);
    }

    // A drop onto a cell of the window is the same pick, shown in the page's grid.
    void dropOntoTheWindowsCell() {
        ShowPage();
        OpenOwnWindow();
        QVERIFY(DropFiles(WindowGrid()->viewport(),
                          WindowGrid()->visualRect(CellOf(WindowGrid(), 3)).center(),
                          {QUrl::fromLocalFile(Path("blue.jpg"))}));
        QTRY_VERIFY(T().ChanelList[3].HasPicon);
        QCOMPARE(CellOf(PageGrid(), 3).data(OverviewModel::PiconRole).toString(), Path("blue.jpg"));
    }

    // A cell's tooltip says in Russian why its picon cannot be read.
    void reasonInRussian() {
        QFile whole(Path("green.png"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        WriteFile(Path("cut.png"), bytes.left(bytes.size() / 2));
        T().ChanelList[4].PiconFile = Path("cut.png").toStdString();
        ShowPage();
        QTRY_VERIFY(window_->findChild<ThumbnailLoader*>()->Find(Path("cut.png")));
        const QString tip = CellOf(PageGrid(), 4).data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.endsWith(QStringLiteral("\nПикон не читается: файл обрезан")),
                 qPrintable(tip));
    }

private:
    QTemporaryDir settings_;
};

}  // namespace picon::test

QTEST_MAIN(picon::test::OverviewWindowTest)
#include "overview_window_test.moc"
