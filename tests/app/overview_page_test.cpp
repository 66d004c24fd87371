// The overview page: one cell per channel, the filters and the search, a double-click into
// the browser, a hand pick and a removal from the grid, and a damaged picon crossed out.

#include "app/overview_page.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "commands/browser.h"
#include "export/jpeg_codec.h"
#include "export/spark_export.h"
#include "picons/picon_names.h"
#include "tests/app/app_test_support.h"
#include "tests/support/tables.h"

namespace picon::test {

class OverviewPageTest : public QObject, WindowFixture {
    Q_OBJECT

private:
    ParseTables& T() { return window_->Tables(); }
    QListView* View() { return Control<QListView>(window_.get(), "OverviewGridView"); }
    QAbstractItemModel* Model() { return View()->model(); }
    ThumbnailLoader* Loader() { return window_->findChild<ThumbnailLoader*>(); }

    // The channels the grid shows, by their index in the channel table.
    QList<int> Cells() {
        QList<int> channels;
        for (int row = 0; row < Model()->rowCount(); ++row)
            channels << Model()->index(row, 0).data(OverviewModel::ChannelRole).toInt();
        return channels;
    }

    QModelIndex CellOf(int channel) {
        for (int row = 0; row < Model()->rowCount(); ++row) {
            const QModelIndex index = Model()->index(row, 0);
            if (index.data(OverviewModel::ChannelRole).toInt() == channel) return index;
        }
        return {};
    }

    void ShowPage() {
        ClickTab(window_.get(), 3);
        QCOMPARE(Control<QTabWidget>(window_.get(), "PControl")->currentIndex(), 3);
    }

    // The colour at (x, y) of a cell's picture plate, as the view painted it; the middle when
    // not given.
    QColor PlatePixel(int channel, int x = -1, int y = -1) {
        const QRect cell = View()->visualRect(CellOf(channel));
        const QImage shot = View()->viewport()->grab().toImage();
        const QSize plate = Loader()->Size();
        const QPoint topLeft(cell.left() + (cell.width() - plate.width()) / 2, cell.top() + 3);
        return shot.pixelColor(
            topLeft + QPoint(x < 0 ? plate.width() / 2 : x, y < 0 ? plate.height() / 2 : y));
    }
    QColor PlateCentre(int channel) { return PlatePixel(channel); }

    // The menu of the cell of `channel`, opened as by the right button.
    QMenu* CellMenu(int channel) {
        auto* menu = View()->findChild<QMenu*>(QStringLiteral("OverviewMenu"));
        if (!menu) return nullptr;
        emit View()->customContextMenuRequested(View()->visualRect(CellOf(channel)).center());
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) return nullptr;
        return menu;
    }

private slots:
    // Five channels as a parse leaves them: 0 by keys (green PNG), 1 without picon, 2
    // sharing channel 0's picon, 3 without picon, 4 with a damaged PNG.
    void init() {
        OpenWindow();
        SavePicture(Path("green.png"), {220, 132}, Qt::green);
        SavePicture(Path("blue.jpg"), {100, 60}, Qt::blue);
        WriteFile(Path("broken.png"), "\x89PNG\r\n\x1a\nnot a picture");
    }

    void fill() {
        auto ch = [](std::string name, QString picon, bool shared = false) {
            TChanel c;
            c.SatKey = 1;
            c.Name = std::move(name);
            c.HasPicon = !picon.isEmpty();
            c.PiconFile = picon.toStdString();
            c.How = {shared ? PiconRule::Pass3 : PiconRule::Pass1, shared};
            if (!c.HasPicon) c.How = {};
            c.IsDuplicate = shared;
            if (shared) c.DuplicateNote = NoteAfter(c.Name, {"Первый"});
            return c;
        };
        Ttp tp;
        tp.SatKey = 1;
        tp.SatName = "Astra";
        tp.Longitude = 192;
        T().TpList = {tp};
        T().ChanelList = {ch("Первый", Path("green.png")), ch("  Россия 1 ", {}),
                          ch("Первый HD", Path("green.png"), true), ch("Спорт", {}),
                          ch("Битый", Path("broken.png"))};
        // Each its own service, so that no two share a file on the receiver.
        for (size_t i = 0; i < T().ChanelList.size(); ++i)
            T().ChanelList[i].Sid = static_cast<int32_t>(i + 1);
        T().ChanelCount = 5;
        T().PiconFoundCount = 3;
        T().Parsed = true;
    }

    void cleanup() { CloseWindow(); }

    // A real parse of a small working folder: one cell per channel, in table order, and a
    // second parse rebuilds the grid.
    void rowsAreTheChannelList() {
        CopyWorkingFolder("cli/small");
        if (QTest::currentTestFailed()) return;
        for (int parse = 0; parse < 2; ++parse) {
            ClickTab(window_.get(), 1);
            Click(window_.get(), "Button1");
            QTRY_VERIFY(Control(window_.get(), "Button1")->isEnabled());
            QVERIFY(T().Parsed);
            ShowPage();
            QCOMPARE(Model()->rowCount(), static_cast<int>(T().ChanelList.size()));
            QCOMPARE(Cells(), QList<int>({0, 1, 2, 3, 4, 5}));
            for (int i = 0; i < Model()->rowCount(); ++i)
                QCOMPARE(Model()->index(i, 0).data().toString(),
                         Q(T().ChanelList[static_cast<size_t>(i)].Name));
        }
    }

    void filtersAndSearch_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<int>>("channels");
        QTest::newRow("all") << 0 << QString() << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("without picon") << 1 << QString() << QList<int>{1, 3};
        QTest::newRow("by name: none yet") << 2 << QString() << QList<int>{};
        QTest::newRow("shared") << 3 << QString() << QList<int>{2};
        QTest::newRow("by hand: none yet") << 4 << QString() << QList<int>{};
        QTest::newRow("search ignores case") << 0 << QStringLiteral("пЕРв") << QList<int>{0, 2};
        QTest::newRow("search ignores blanks")
            << 0 << QStringLiteral(" россия 1 ") << QList<int>{1};
        QTest::newRow("search within filter") << 1 << QStringLiteral("с") << QList<int>{1, 3};
        QTest::newRow("nothing matches") << 0 << QStringLiteral("xyz") << QList<int>{};
    }

    void filtersAndSearch() {
        QFETCH(int, filter);
        QFETCH(QString, search);
        QFETCH(QList<int>, channels);
        fill();
        ShowPage();
        auto* box = Control<QComboBox>(window_.get(), "OverviewFilterBox");
        QCOMPARE(box->count(), 6);
        QCOMPARE(box->itemText(1), QStringLiteral("Без пикона"));
        QCOMPARE(box->itemText(5), QStringLiteral("С предложением"));
        box->setCurrentIndex(filter);
        // Typed key by key, the grid narrowing at each.
        auto* edit = Control<QLineEdit>(window_.get(), "OverviewSearchEdit");
        edit->setFocus();
        for (const QChar c : search) {  // keyClicks takes Latin-1 only
            QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(c), {});
            QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(c), {});
        }
        QCOMPARE(edit->text(), search);
        QCOMPARE(Cells(), channels);
        edit->clear();
        box->setCurrentIndex(0);
        QCOMPARE(Cells(), QList<int>({0, 1, 2, 3, 4}));
    }

    void doubleClickShowsTheChannelOnThePiconPage() {
        fill();
        ShowPage();
        const QRect cell = View()->visualRect(CellOf(2));
        // A double-click as the view receives it: press, release, then the second press.
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(Control<QTabWidget>(window_.get(), "PControl")->currentIndex(), 2);
        QCOMPARE(T().CurChanel, 2);
        QCOMPARE(Control<QLabel>(window_.get(), "P_Chanel")->text(), QStringLiteral("Первый HD"));
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 3 из 5, каналов без пикона 2. Номер канала 3"));
        QVERIFY(!Control<QLabel>(window_.get(), "IPicon")->pixmap().isNull());
    }

    // A pick from the cell's menu is the browser's command: the count line rises, the channel
    // leaves "without picon" and its cell shows the picture.
    void pickFromTheGrid() {
        fill();
        ShowPage();
        Control<QComboBox>(window_.get(), "OverviewFilterBox")->setCurrentIndex(1);
        QCOMPARE(Cells(), QList<int>({1, 3}));
        QMenu* menu = CellMenu(3);
        QVERIFY(menu);
        AnswerFileDialog(Path("blue.jpg"));
        menu->findChild<QAction*>(QStringLiteral("OverviewPick"))->trigger();
        menu->hide();
        QVERIFY(T().ChanelList[3].HasPicon);
        QCOMPARE(T().PiconFoundCount, 4);
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 4 из 5, каналов без пикона 1. Номер канала 4"));
        QCOMPARE(Cells(), QList<int>({1}));
        QFile choices(Path("picon-choices.txt"));  // saved at once, as from the browser
        QVERIFY(choices.open(QIODevice::ReadOnly));
        QVERIFY(choices.readAll().contains("blue.jpg"));
        Control<QComboBox>(window_.get(), "OverviewFilterBox")->setCurrentIndex(4);  // by hand
        QCOMPARE(Cells(), QList<int>({3}));
        Control<QComboBox>(window_.get(), "OverviewFilterBox")->setCurrentIndex(0);
        QTRY_VERIFY(Loader()->Find(Path("blue.jpg")));
        QTRY_VERIFY(PlateCentre(3).blue() > 200 && PlateCentre(3).red() < 60);
    }

    // Accepting an offer under «С предложением» takes the channel out of the grid; the
    // selection goes on to the cell now in its place, selected, so that Return opens the
    // channel the user sees selected, and the status line says which it is.
    void acceptKeepsTheSelection() {
        fill();
        T().ChanelList[1].Suggestions = {{Path("blue.jpg").toStdString(), 0.9, ""}};
        T().ChanelList[3].Suggestions = {{Path("green.png").toStdString(), 0.8, ""}};
        ShowPage();
        Control<QComboBox>(window_.get(), "OverviewFilterBox")->setCurrentIndex(5);
        QCOMPARE(Cells(), QList<int>({1, 3}));
        View()->setCurrentIndex(CellOf(1));
        QMenu* menu = CellMenu(1);
        QVERIFY(menu);
        menu->findChild<QAction*>(QStringLiteral("OverviewSuggestion1"))->trigger();
        menu->hide();
        QCOMPARE(T().ChanelList[1].How.Rule, PiconRule::Hand);
        QCOMPARE(Cells(), QList<int>({3}));
        QCOMPARE(View()->currentIndex(), CellOf(3));
        QCOMPARE(View()->selectionModel()->selectedIndexes(), QModelIndexList({CellOf(3)}));
        QVERIFY2(StatusText(window_.get()).endsWith(QStringLiteral(". Выбран «Спорт»")),
                 qPrintable(StatusText(window_.get())));
        View()->setFocus();
        QTest::keyClick(View(), Qt::Key_Return);
        QCOMPARE(T().CurChanel, 3);
        QCOMPARE(Control<QTabWidget>(window_.get(), "PControl")->currentIndex(), 2);
    }

    // A picon offered to a channel shows dimmed under «?», the filter «С предложением» finds
    // it, and the menu's «Принять предложение» (or another offer) is a hand pick: saved in the
    // choices file, the cell then showing the picture in full.
    void acceptASuggestionFromTheGrid() {
        fill();
        T().ChanelList[3].Suggestions = {
            {Path("blue.jpg").toStdString(), 0.9, "файл добавляет слово TV"},
            {Path("green.png").toStdString(), 0.4, "похожее имя"}};
        ShowPage();
        auto* box = Control<QComboBox>(window_.get(), "OverviewFilterBox");
        box->setCurrentIndex(5);
        QCOMPARE(Cells(), QList<int>({3}));
        QCOMPARE(CellOf(3).data(OverviewModel::SuggestionRole).toString(), Path("blue.jpg"));
        QVERIFY(CellOf(3).data(OverviewModel::PiconRole).toString().isEmpty());
        QTRY_VERIFY(Loader()->Find(Path("blue.jpg")));
        // Dimmed: the blue of the picture shows pale on the empty plate.
        QTRY_VERIFY(PlateCentre(3).blue() > 200 && PlateCentre(3).red() > 120);
        QMenu* menu = CellMenu(3);
        QVERIFY(menu);
        auto* accept = menu->findChild<QAction*>(QStringLiteral("OverviewSuggestion1"));
        auto* other = menu->findChild<QAction*>(QStringLiteral("OverviewSuggestion2"));
        QVERIFY(accept && other);
        QCOMPARE(accept->text(), QStringLiteral("Принять предложение «blue.jpg»"));
        QCOMPARE(other->text(), QStringLiteral("Принять «green.png»"));
        accept->trigger();
        menu->hide();
        QVERIFY(T().ChanelList[3].HasPicon);
        QCOMPARE(T().ChanelList[3].How.Rule, PiconRule::Hand);
        QCOMPARE(QString::fromStdString(T().ChanelList[3].PiconFile), Path("blue.jpg"));
        QCOMPARE(T().PiconFoundCount, 4);
        QCOMPARE(Cells(), QList<int>({}));
        QFile choices(Path("picon-choices.txt"));
        QVERIFY(choices.open(QIODevice::ReadOnly));
        QVERIFY(choices.readAll().contains("blue.jpg"));
        box->setCurrentIndex(0);
        QTRY_VERIFY(PlateCentre(3).blue() > 200 && PlateCentre(3).red() < 60);
        // Taken back to what the rules gave, the channel is offered its picons again.
        menu = CellMenu(3);
        QVERIFY(menu);
        menu->findChild<QAction*>(QStringLiteral("OverviewAutomatic"))->trigger();
        menu->hide();
        QCOMPARE(T().ChanelList[3].How.Rule, PiconRule::None);
        box->setCurrentIndex(5);
        QCOMPARE(Cells(), QList<int>({3}));
    }

    // A removal from the cell's menu is the browser's command: the count line falls, the
    // choice is saved, and the channel joins "without picon" and "by hand".
    void removeFromTheGrid() {
        fill();
        ShowPage();
        QMenu* menu = CellMenu(1);  // no picon: nothing to remove
        QVERIFY(menu);
        auto* remove = menu->findChild<QAction*>(QStringLiteral("OverviewRemove"));
        QCOMPARE(remove->text(), QStringLiteral("Убрать пикон у канала"));
        QVERIFY(!remove->isEnabled());
        menu->hide();
        menu = CellMenu(0);
        QVERIFY(menu && remove->isEnabled());
        remove->trigger();
        menu->hide();
        QVERIFY(!T().ChanelList[0].HasPicon);
        QCOMPARE(T().PiconFoundCount, 2);
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 2 из 5, каналов без пикона 3. Номер канала 1"));
        QVERIFY(QFileInfo::exists(Path("picon-choices.txt")));
        auto* box = Control<QComboBox>(window_.get(), "OverviewFilterBox");
        box->setCurrentIndex(1);
        QCOMPARE(Cells(), QList<int>({0, 1, 3}));
        box->setCurrentIndex(4);
        QCOMPARE(Cells(), QList<int>({0}));
        QVERIFY(CellOf(0).data(Qt::ToolTipRole).toString().contains(QStringLiteral("убран")));

        // The removal is taken back from the same menu: the rules' picon returns, the count
        // rises, and the item is offered only for a decision made by hand.
        box->setCurrentIndex(0);
        menu = CellMenu(2);
        auto* automatic = menu->findChild<QAction*>(QStringLiteral("OverviewAutomatic"));
        QCOMPARE(automatic->text(), QStringLiteral("Вернуть автоматический выбор"));
        QVERIFY(!automatic->isEnabled());
        menu->hide();
        menu = CellMenu(0);
        QVERIFY(automatic->isEnabled());
        automatic->trigger();
        menu->hide();
        QVERIFY(T().ChanelList[0].HasPicon);
        QCOMPARE(T().ChanelList[0].How.Rule, PiconRule::Pass1);
        QCOMPARE(T().PiconFoundCount, 3);
        QVERIFY(!CellOf(0).data(Qt::ToolTipRole).toString().contains(QStringLiteral("убран")));
    }

    // The cells show the picture as the export would make it with the settings page's
    // choices: stretched or fitted between margins, on white, black, or black for a light logo.
    void thumbnailsFollowTheExportSettings() {
        QImage light(100, 100, QImage::Format_ARGB32);  // a white logo on transparency
        light.fill(Qt::transparent);
        for (int y = 30; y < 70; ++y)
            for (int x = 30; x < 70; ++x) light.setPixelColor(x, y, Qt::white);
        QVERIFY(light.save(Path("light.png")));
        SavePicture(Path("square.png"), {100, 100}, Qt::blue);
        fill();
        for (int channel : {1, 3}) {
            TChanel& c = T().ChanelList[static_cast<size_t>(channel)];
            c.HasPicon = true;
            c.PiconFile = Path(channel == 1 ? "light.png" : "square.png").toStdString();
            c.How = {PiconRule::Pass1};
        }
        auto isBlack = [](const QColor& c) { return c.lightness() < 40; };
        auto isWhite = [](const QColor& c) { return c.lightness() > 215; };
        auto isBlue = [](const QColor& c) { return c.blue() > 200 && c.red() < 60; };
        auto shown = [this] {
            return QTest::qWaitFor([this] {
                View()->viewport()->repaint();
                return Loader()->Find(Path("light.png")) && Loader()->Find(Path("square.png"));
            });
        };

        ShowPage();  // auto background, stretched
        QVERIFY(shown());
        QVERIFY(isBlack(PlatePixel(1, 2, 2)));  // light logo: on black
        QVERIFY(isBlue(PlatePixel(3, 2, 2)));   // stretched to the edge

        Control<QCheckBox>(window_.get(), "KeepAspectBox")->setChecked(true);
        Control<QComboBox>(window_.get(), "BackgroundBox")->setCurrentIndex(1);  // white
        ClickTab(window_.get(), 0);
        ShowPage();
        QVERIFY(shown());
        QVERIFY(isWhite(PlatePixel(1, 2, 2)));
        QVERIFY(isWhite(PlatePixel(3, 2, 2)));  // a margin of the fitted square
        QVERIFY(isBlue(PlateCentre(3)));

        Control<QComboBox>(window_.get(), "BackgroundBox")->setCurrentIndex(2);  // black
        ClickTab(window_.get(), 0);
        ShowPage();
        QVERIFY(shown());
        QVERIFY(isBlack(PlatePixel(3, 2, 2)));
        QVERIFY(isBlue(PlateCentre(3)));
    }

    // The cell's picture is the export's file scaled down to the cell. A white logo drawn
    // with a black line in every tenth column stands out from white as it is, but not at
    // 204 x 126: the export writes it on black, and the cell shows it on black.
    void thumbnailIsTheExportedPictureScaled() {
        QImage lined(2040, 1260, QImage::Format_ARGB32);
        lined.fill(Qt::transparent);
        for (int y = 300; y < 960; ++y)
            for (int x = 400; x < 1640; ++x)
                lined.setPixelColor(x, y, x % 10 == 0 ? Qt::black : Qt::white);
        QVERIFY(lined.save(Path("lined.png")));
        fill();
        T().ChanelList[0].PiconFile = Path("lined.png").toStdString();
        T().ChanelList[0].Sid = 77;  // a file of its own in to_Korvex/
        ShowPage();                  // the settings as the window starts: resized, auto background
        QTRY_VERIFY(Loader()->Find(Path("lined.png")));
        const QImage thumbnail = Loader()->Find(Path("lined.png"))->image;

        const ExportResult result = RunSparkExport(T(), {});
        QCOMPARE(result.lightOnBlack, std::vector<std::string>{T().ChanelList[0].PiconFile});
        QFile file(Path("to_Korvex/") + Q(BuildSparkPiconName(T().ChanelList[0], T().TpList[0])));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray jpeg = file.readAll();
        const RgbImage exported = DecodeJpeg(reinterpret_cast<const uint8_t*>(jpeg.constData()),
                                             static_cast<size_t>(jpeg.size()));
        const QImage expected =
            QImage(exported.pixels.data(), exported.width, exported.height, exported.width * 3,
                   QImage::Format_RGB888)
                .scaled(thumbnail.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        long difference = 0;
        for (int y = 0; y < thumbnail.height(); ++y) {
            for (int x = 0; x < thumbnail.width(); ++x) {
                const QColor a = thumbnail.pixelColor(x, y), b = expected.pixelColor(x, y);
                difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                              std::abs(a.blue() - b.blue());
            }
        }
        QVERIFY2(difference / (3 * thumbnail.width() * thumbnail.height()) <= 2,
                 qPrintable(QString::number(difference)));
        QCOMPARE(thumbnail.pixelColor(0, 0), QColor(Qt::black));
    }

    void damagedPiconShowsTheCross() {
        fill();
        ShowPage();
        QTRY_VERIFY(Loader()->Find(Path("broken.png")));
        QTRY_VERIFY(Loader()->Find(Path("green.png")));
        QVERIFY(Loader()->Find(Path("broken.png"))->image.isNull());
        View()->viewport()->repaint();
        const QColor cross = PlateCentre(4);
        QVERIFY2(cross.red() > 150 && cross.green() < 80, qPrintable(cross.name()));
        const QColor picture = PlateCentre(0);
        QVERIFY2(picture.green() > 200 && picture.red() < 60, qPrintable(picture.name()));
        const QString tip = CellOf(4).data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains(Path("broken.png")), qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("Пикон не читается: ")), qPrintable(tip));
        const QString shared = CellOf(2).data(Qt::ToolTipRole).toString();
        QCOMPARE(shared,
                 QStringLiteral("Первый HD\nAstra 19.2°E\nПикон: проход 3, E2 с частотой, общий\n"
                                "Полный дубль самого себя, количество повторений канала 2\n") +
                     Path("green.png"));
    }
};

}  // namespace picon::test

QTEST_MAIN(picon::test::OverviewPageTest)
#include "overview_page_test.moc"
