// The picon page on a small parse: stepping, the panels and the picture, the search, the
// hand pick and the clipboard.

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "commands/browser.h"
#include "tests/app/app_test_support.h"

namespace picon::test {

// Drives the picon page of a real window through its controls, then checks the window's own tables
// together with what the panels, picture, tooltip and status line show. Before each case init()
// opens a window in a fresh folder and fills the tables by hand, so most cases need no parse;
// cleanup() closes the window and drops the folder. Changes to the tables are made before the
// click or page switch that has to show them. Where an action opens a modal dialog, its answer is
// armed before the click, because the click does not return until the dialog is closed.
class BrowserPageTest : public QObject, WindowFixture {
    Q_OBJECT

private:
    std::string StdPath(const char* name) const { return Path(name).toStdString(); }
    QString Panel(const char* name) { return Control<QLabel>(window_.get(), name)->text(); }
    QPixmap Picture() { return Control<QLabel>(window_.get(), "IPicon")->pixmap(); }
    // Refers to the tables inside the current window, so edits made here are what the page works
    // on. After CloseWindow() and OpenWindow() it yields the new window's tables; a reference kept
    // from before would dangle.
    ParseTables& T() { return window_->Tables(); }

    // Clicks a control whose handler shows a message box; returns the box's text.
    QString ClickForMessage(const char* name) {
        QString message;
        // Armed before the click: the box blocks the click in its own event loop, where the timer
        // finds and accepts it. That is why message can be read as soon as Click returns. If no
        // box comes up, the returned text is empty.
        AnswerMessageBox(&message);
        Click(window_.get(), name);
        return message;
    }

    void ShowPage() {
        ClickTab(window_.get(), 2);
        QCOMPARE(Control<QTabWidget>(window_.get(), "PControl")->currentIndex(), 2);
    }

private slots:
    // Four channels as a parse leaves them: 0 with a PNG picon, 1 and 2 without, 3 with a
    // JPEG picon; channel 2's transponder is not in the table.
    void init() {
        // Comes first, since Path() needs the temporary folder that OpenWindow() creates.
        OpenWindow();
        SavePicture(Path("first.png"), {220, 132}, Qt::red);
        SavePicture(Path("sport.jpg"), {100, 60}, Qt::blue);
        SavePicture(Path("picked.png"), {50, 30}, Qt::green);
        WriteFile(Path("broken.png"), "not a picture");

        auto tp = [](int32_t tpKey, int32_t tsid, int32_t freq, char pol) {
            Ttp t;
            t.TpKey = tpKey;
            t.SatKey = 1;
            t.SatName = "Astra 19.2E";
            t.Longitude = 192;
            t.Tsid = tsid;
            t.Onid = 1;
            t.Frequency = freq;
            t.Polarization = pol;
            return t;
        };
        T().TpList = {tp(10, 1007, 12073, 'V'), tp(11, 1008, 11766, 'H')};
        auto ch = [](uint8_t sat, int32_t tpKey, int32_t sid, std::string name, std::string picon) {
            TChanel c;
            c.SatKey = sat;
            c.TpKey = tpKey;
            c.Sid = sid;
            c.Provider = "ProvA";
            c.Name = std::move(name);
            // Read before the move on the next line, which leaves picon with an unspecified value.
            c.HasPicon = !picon.empty();
            c.PiconFile = std::move(picon);
            return c;
        };
        // The second name keeps its outer blanks so that a case can tell shown text from trimmed
        // text. Key 99 of the third channel matches neither 10 nor 11 in TpList.
        T().ChanelList = {ch(1, 10, 0x1B1C, "Первый", StdPath("first.png")),
                          ch(1, 11, 200, "  Россия 1 ", ""), ch(2, 99, 300, "НТВ", ""),
                          ch(1, 11, 400, "Спорт", StdPath("sport.jpg"))};
        // No parse has run, so the counts are set by hand and must agree with the list: 2 of 4
        // channels have a picon, which the status line turns into 4 - 2 = 2 without one.
        T().PiconFoundCount = 2;
        T().ChanelCount = 4;
        T().Parsed = true;
    }
    void cleanup() { CloseWindow(); }

    void openingShowsFirstChannelWithoutPicon() {
        // Starts on a channel that has a picon, so the case passes only if opening the page moves
        // to index 1. The status line counts from one and calls it channel 2.
        T().CurChanel = 3;
        ShowPage();
        QCOMPARE(T().CurChanel, 1);
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 2 из 4, каналов без пикона 2. Номер канала 2"));
        QCOMPARE(Panel("P_Sat"), QStringLiteral("Astra 19.2E"));
        QCOMPARE(Panel("P_Prov"), QStringLiteral("ProvA"));
        QCOMPARE(Panel("P_Chanel"), QStringLiteral("  Россия 1 "));
        QCOMPARE(Panel("P_ChP"), QStringLiteral("11766 H"));
        QCOMPARE(Panel("P_sid"), QStringLiteral("200"));
        QCOMPARE(Panel("P_tiD"), QStringLiteral("1008"));
        QCOMPARE(Panel("P_ONID"), QStringLiteral("1"));
        // The name carries hexadecimal values: longitude 192 is C0, frequency 11766 is 2DF6, H
        // gives 0, and sid 200 is C8.
        QCOMPARE(Panel("p_picName"), QStringLiteral("0_0_0_C0_2DF6_0_C8.jpg"));
        QVERIFY(Picture().isNull());
    }

    // The picture's menu, opened as by the right button, as it stands for the shown channel.
    QMenu* PictureMenu() {
        auto* picture = Control<QLabel>(window_.get(), "IPicon");
        auto* menu = window_->findChild<QMenu*>(QStringLiteral("PictureMenu"));
        // Sends the signal a right click would cause, which makes the window prepare and open the
        // menu for the shown channel.
        emit picture->customContextMenuRequested(picture->rect().center());
        if (!menu || !QTest::qWaitFor([menu] { return menu->isVisible(); })) return nullptr;
        // Hidden again so that the open popup does not stay in the way of later clicks. Its
        // actions can still be looked up and triggered; a null return means the menu is missing or
        // never opened.
        menu->hide();
        return menu;
    }

    // A channel without picon has nothing to take away; it is offered what the overview
    // offers it, in the picture's tooltip and menu, and accepting is a hand pick.
    void offerOnThePiconPage() {
        // Set before the page is opened, because opening it fills the tooltip. The entry with 0.9
        // stands first and becomes the main offer, the one with 0.5 the further offer.
        T().ChanelList[1].Suggestions = {{StdPath("picked.png"), 0.9, ""},
                                         {StdPath("first.png"), 0.5, ""}};
        ShowPage();
        QCOMPARE(T().CurChanel, 1);
        QCOMPARE(Control<QLabel>(window_.get(), "IPicon")->toolTip(),
                 QStringLiteral("без пикона\nПредложение: ") + Path("picked.png") +
                     QStringLiteral("\nЕщё предложение: ") + Path("first.png"));
        QMenu* menu = PictureMenu();
        QVERIFY(menu);
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("PictureRemove"))->isEnabled());
        auto* accept = menu->findChild<QAction*>(QStringLiteral("PictureSuggestion1"));
        auto* other = menu->findChild<QAction*>(QStringLiteral("PictureSuggestion2"));
        QVERIFY(accept && other);
        QCOMPARE(accept->text(), QStringLiteral("Принять предложение «picked.png»"));
        QCOMPARE(other->text(), QStringLiteral("Принять «first.png»"));
        QCOMPARE(accept->toolTip(), Path("picked.png"));
        accept->trigger();
        QCOMPARE(T().ChanelList[1].How.Rule, PiconRule::Hand);
        QCOMPARE(QString::fromStdString(T().ChanelList[1].PiconFile), Path("picked.png"));
        QVERIFY(!Picture().isNull());

        // With its picon the channel can lose it, and is offered nothing more.
        menu = PictureMenu();
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("PictureRemove"))->isEnabled());
        // Accepting changed the set of actions, so they are looked up anew after the menu is
        // reopened instead of going through the pointers taken earlier.
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("PictureSuggestion1")));
        QVERIFY(QFile::exists(Path("picon-choices.txt")));
        QVERIFY(!QFileInfo::exists(Path("Hand_Picon")));  // inside the working folder: no copy
    }

    void steppingThroughAllChannels() {
        ShowPage();
        Click(window_.get(), "CB_AllPicon");  // every channel now; stays on channel 2
        QCOMPARE(T().CurChanel, 1);
        Click(window_.get(), "Bprev");
        QCOMPARE(T().CurChanel, 0);
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 2 из 4, каналов без пикона 2. Номер канала 1"));
        QCOMPARE(Panel("P_ChP"), QStringLiteral("12073 V"));
        // Same pattern as for channel 2, now with V: 12073 is 2F29, V gives 1, and the sid is
        // 1B1C.
        QCOMPARE(Panel("p_picName"), QStringLiteral("0_0_0_C0_2F29_1_1B1C.jpg"));
        QCOMPARE(Picture().size(), QSize(220, 132));  // drawn stretched into the 204 x 126 box
        QCOMPARE(Control(window_.get(), "IPicon")->size(), QSize(204, 126));
        Click(window_.get(), "Bprev");  // wraps to the last channel, a JPEG picon
        QCOMPARE(T().CurChanel, 3);
        QCOMPARE(Picture().size(), QSize(100, 60));
        // JPEG is lossy, so the blue is checked against a threshold and not for an exact value.
        QVERIFY(Picture().toImage().pixelColor(5, 5).blue() > 200);
        Click(window_.get(), "Bnext");
        QCOMPARE(T().CurChanel, 0);
        Click(window_.get(), "Bnext");
        QCOMPARE(T().CurChanel, 1);
        QVERIFY(Picture().isNull());  // a channel without picon clears the picture
    }

    void missingTransponderLeavesItsPanelsEmpty() {
        ShowPage();
        // The box is still unticked, so the step goes from index 1 to index 2, the other channel
        // without a picon.
        Click(window_.get(), "Bnext");
        QCOMPARE(T().CurChanel, 2);
        QCOMPARE(Panel("P_Chanel"), QStringLiteral("НТВ"));
        QCOMPARE(Panel("P_sid"), QStringLiteral("300"));
        // These panels draw on the transponder, the file name included, since it needs longitude,
        // frequency and polarization. The name and sid come from the channel itself and stay
        // filled.
        for (const char* name : {"P_Sat", "P_ChP", "P_tiD", "P_ONID", "p_picName"})
            QVERIFY2(Panel(name).isEmpty(), name);
    }

    void noQualifyingChannel() {
        ShowPage();
        const QString shown = Panel("P_Chanel");
        // With the page limited to channels without a picon, this leaves nothing to step to.
        for (TChanel& c : T().ChanelList) c.HasPicon = true;
        QCOMPARE(ClickForMessage("Bnext"), QStringLiteral("Нет каналов для отображения!"));
        // -1 stands for no current channel, so code that indexes ChanelList with CurChanel has to
        // check it first. The panels keep the last channel's text.
        QCOMPARE(T().CurChanel, -1);
        QCOMPARE(Panel("P_Chanel"), shown);
        // With no current channel the pick button answers with the same message and opens no file
        // dialog.
        QCOMPARE(ClickForMessage("Button2"), QStringLiteral("Нет каналов для отображения!"));
    }

    void search() {
        ShowPage();
        Click(window_.get(), "CB_AllPicon");
        auto* edit = Control<QLineEdit>(window_.get(), "EfCh");
        edit->setText(QStringLiteral("   "));
        QCOMPARE(ClickForMessage("bFind"), QStringLiteral("Введите имя канала!"));
        QCOMPARE(T().CurChanel, 1);
        // The blanks are trimmed and the case is folded, Cyrillic included, as SearchText shows
        // below.
        edit->setText(QStringLiteral(" СПОРТ "));
        Click(window_.get(), "bFind");
        QCOMPARE(T().CurChanel, 3);
        QCOMPARE(T().SearchText, std::string("спорт"));
        edit->setText(QStringLiteral("р"));  // Первый, Россия 1, Спорт
        // The search wraps: forward from index 3 it reaches 0, and backward from 0 it returns to
        // 3.
        Click(window_.get(), "bFnext");
        QCOMPARE(T().CurChanel, 0);
        Click(window_.get(), "bFprev");
        QCOMPARE(T().CurChanel, 3);
        Click(window_.get(), "CB_AllPicon");  // only channels without picon: Россия 1
        // Three names contain the letter, but of those only index 1 has no picon; index 2 has none
        // either, yet its name does not match.
        Click(window_.get(), "bFnext");
        QCOMPARE(T().CurChanel, 1);
        edit->setText(QStringLiteral("Первый"));
        // The name exists, but its channel has a picon and the filter hides it, so the search ends
        // with the message for no channels.
        QCOMPARE(ClickForMessage("bFind"), QStringLiteral("Нет каналов для отображения!"));
    }

    void handPickCountsAChannelOnce() {
        ShowPage();  // channel 2, without picon
        AnswerFileDialog(Path("picked.png"));
        Click(window_.get(), "Button2");
        // A reference into the list, so the checks below see the current state after each pick. It
        // holds as long as the picks do not resize ChanelList.
        const TChanel& c = T().ChanelList[1];
        QVERIFY(c.HasPicon);
        QCOMPARE(QString::fromStdString(c.PiconFile), Path("picked.png"));
        QCOMPARE(T().PiconFoundCount, 3);
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 3 из 4, каналов без пикона 1. Номер канала 2"));
        QCOMPARE(Picture().size(), QSize(50, 30));

        AnswerFileDialog(Path("first.png"));  // the same channel again
        Click(window_.get(), "Button2");
        QCOMPARE(QString::fromStdString(c.PiconFile), Path("first.png"));
        // The channel already had a picon, so the second pick replaces the file and the count
        // stays at 2 + 1 = 3.
        QCOMPARE(T().PiconFoundCount, 3);
        // The key changes when a new pixmap is loaded, so an equal key after the cancel shows that
        // the picture was left alone, which equal sizes would not prove.
        const qint64 shown = Picture().cacheKey();

        AnswerFileDialog(QString());  // cancelled
        Click(window_.get(), "Button2");
        QCOMPARE(QString::fromStdString(c.PiconFile), Path("first.png"));
        QCOMPARE(T().PiconFoundCount, 3);
        QCOMPARE(Picture().cacheKey(), shown);
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 3 из 4, каналов без пикона 1. Номер канала 2"));
    }

    // A pick and a removal made on the picon page are in picon-choices.txt at once and
    // survive the next parse, which counts them in its line.
    void pickAndRemovalSurviveTheNextParse() {
        // Drops the tables and pictures that init() made; the parse below has to read its input
        // from files in an empty folder.
        CloseWindow();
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
        // Matches programme B alone: 8 is its service id, the following 1_1 the stream and network
        // ids, and C02F29 joins longitude 192 (C0) with frequency 12073 (2F29). A has service id 7
        // and finds nothing.
        SavePicture(Path("E2_Picon/1_0_1_8_1_1_C02F29_0_0_0.png"), {220, 132}, Qt::red);
        SavePicture(Path("picked.png"), {50, 30}, Qt::green);
        auto parse = [this] {
            ClickTab(window_.get(), 1);
            Click(window_.get(), "Button1");
            // The enabled button is taken as the end of the parse. The wait keeps events running,
            // and the tables and status line are read after it.
            QTRY_VERIFY(Control(window_.get(), "Button1")->isEnabled());
        };
        parse();
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 1 из 2, каналов без пикона 1."));

        ShowPage();  // A, the channel without picon
        QCOMPARE(T().CurChanel, 0);
        AnswerFileDialog(Path("picked.png"));
        Click(window_.get(), "Button2");
        QVERIFY(QFile::exists(Path("picon-choices.txt")));
        auto* picture = Control<QLabel>(window_.get(), "IPicon");
        QCOMPARE(picture->toolTip(), QStringLiteral("вручную\n") + Path("picked.png"));

        Click(window_.get(), "CB_AllPicon");  // every channel, A still shown
        Click(window_.get(), "Bnext");        // B, with its key picon
        QCOMPARE(T().CurChanel, 1);
        QCOMPARE(picture->toolTip().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("проход 1, E2 с частотой"));
        QCOMPARE(picture->contextMenuPolicy(), Qt::CustomContextMenu);
        auto* remove = window_->findChild<QAction*>(QStringLiteral("PictureRemove"));
        QVERIFY(remove);
        QCOMPARE(remove->text(), QStringLiteral("Убрать пикон у канала"));
        // The count goes 1 after the parse, 2 after the pick for A, and back to 1 here.
        remove->trigger();
        QVERIFY(Picture().isNull());
        QCOMPARE(picture->toolTip(), QStringLiteral("убран вручную"));
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 1 из 2, каналов без пикона 1. Номер канала 2"));

        parse();
        // The same line as after the first parse, though the picon now belongs to A and not to B.
        // The counts cannot tell the two apart, so the checks below look at each channel.
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 1 из 2, каналов без пикона 1."));
        const TArrChanel& c = T().ChanelList;
        QCOMPARE(QString::fromStdString(c[0].PiconFile), QDir(Path("picked.png")).absolutePath());
        QCOMPARE(c[0].How.Rule, PiconRule::Hand);
        QVERIFY(!c[1].HasPicon);
        QCOMPARE(c[1].How.Rule, PiconRule::Removed);
        QVERIFY(T().SkippedChoices.empty());

        // «Вернуть автоматический выбор» gives B its key picon back, at once and after the
        // next parse; it is offered only for a decision made by hand.
        ShowPage();
        Click(window_.get(), "CB_AllPicon");
        Click(window_.get(), "Bnext");
        QCOMPARE(T().CurChanel, 1);
        auto* automatic = window_->findChild<QAction*>(QStringLiteral("PictureAutomatic"));
        QVERIFY(automatic);
        QCOMPARE(automatic->text(), QStringLiteral("Вернуть автоматический выбор"));
        automatic->trigger();
        QCOMPARE(picture->toolTip().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("проход 1, E2 с частотой"));
        QVERIFY(!Picture().isNull());
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 2 из 2, каналов без пикона 0. Номер канала 2"));
        parse();
        // B is back to its key match while A keeps its hand pick, so undoing one decision leaves
        // the other stored.
        QCOMPARE(T().ChanelList[1].How.Rule, PiconRule::Pass1);
        QCOMPARE(T().ChanelList[0].How.Rule, PiconRule::Hand);
    }

    void pickDialogOpensInWorkingFolder() {
        ShowPage();
        QString folder;
        WhenModal([&folder](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog) return false;
            // Both sides are made canonical, because the temporary folder may be reached through a
            // symbolic link and the plain paths would then differ.
            folder = dialog->directory().canonicalPath();
            dialog->reject();
            return true;
        });
        Click(window_.get(), "Button2");
        QCOMPARE(folder, QDir(dir_->path()).canonicalPath());
    }

    void unreadablePictures() {
        ShowPage();
        QString message;
        AnswerFileDialog(Path("broken.png"));
        // Two answers wait at once. Each checks the kind of the modal dialog and tries again if it
        // is not its own, so the file dialog is answered first and the error box after it.
        AnswerMessageBox(&message);
        Click(window_.get(), "Button2");
        QVERIFY2(message.contains(Path("broken.png")), qPrintable(message));
        // A picture that cannot be read leaves both the channel and the count as they were.
        QVERIFY(!T().ChanelList[1].HasPicon);
        QCOMPARE(T().PiconFoundCount, 2);

        // A picon that went missing since the parse: the step is made and shows the new
        // channel's fields, without a picture.
        T().ChanelList[2].HasPicon = true;
        T().ChanelList[2].PiconFile = StdPath("gone.png");
        // Channel 3 is now marked as having a picon, so the step would pass it by unless all
        // channels are shown.
        Click(window_.get(), "CB_AllPicon");
        // Cleared so that the first box's text cannot pass for the second's.
        message.clear();
        AnswerMessageBox(&message);
        Click(window_.get(), "Bnext");
        QVERIFY2(message.contains(Path("gone.png")), qPrintable(message));
        QCOMPARE(T().CurChanel, 2);
        QVERIFY(StatusText(window_.get()).endsWith(QStringLiteral("Номер канала 3")));
        QCOMPARE(Panel("P_Chanel"), QStringLiteral("НТВ"));
        QCOMPARE(Panel("P_sid"), QStringLiteral("300"));
        QVERIFY(Picture().isNull());
    }

    // The export button sits on this page; the user stays on it while the export runs
    // and after its end message.
    void exportKeepsThePiconPage() {
        ShowPage();
        auto* tabs = Control<QTabWidget>(window_.get(), "PControl");
        QList<int> pagesShown;
        // Records page changes during the export, since a switch away and back would not show in
        // the final index. Connected after ShowPage(), whose own tab click must not be counted.
        connect(tabs, &QTabWidget::currentChanged, this, [&](int i) { pagesShown << i; });
        QString message;
        AnswerMessageBox(&message);
        Click(window_.get(), "Button8");
        // The end message may come after the click has returned, so it is waited for, and then the
        // button's return to enabled.
        QTRY_VERIFY(!message.isEmpty());
        QTRY_VERIFY(Control(window_.get(), "Button8")->isEnabled());
        QCOMPARE(tabs->currentIndex(), 2);
        QVERIFY(pagesShown.isEmpty());
    }

    void copyNameToClipboard() {
        ShowPage();
        // Without this check an empty panel and an empty clipboard would compare equal.
        QVERIFY(!Panel("p_picName").isEmpty());
        Control<QMenu>(window_.get(), "PM_PN")->actions().first()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), Panel("p_picName"));
    }
};

}  // namespace picon::test

QTEST_MAIN(picon::test::BrowserPageTest)
#include "browser_page_test.moc"
