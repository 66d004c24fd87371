// The main window: its controls as laid out, the refused picon page, the parse command's
// texts and the state of the controls around a parse, the report and export buttons.

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "app/pictures.h"
#include "app/translations.h"
#include "app/window_font.h"
#include "commands/browser.h"
#include "commands/export_command.h"
#include "commands/reports.h"
#include "export/spark_export.h"
#include "tests/app/app_test_support.h"
#include "tests/support/tables.h"

namespace picon::test {

// Drives the real main window through its widgets and compares what the user would see with fixed
// expectations. The fixture's window is opened before each case and data row and closed after it,
// so changes to settings or tables do not reach the next one. Table-driven cases pass the
// control's object name as the row name and look the control up by it. Cases that need parse
// results either write the XML files and click the parse button or fill the window's tables
// directly. Message boxes are awaited by a helper armed beforehand, and work that runs on is over
// when its button is enabled again.
class MainWindowTest : public QObject, WindowFixture {
    Q_OBJECT

    // One channel on Astra 19.2E, 12073 V, with the picon file at `path`, as a parse leaves it.
    void GiveOnePicon(int32_t sid, const QString& path) {
        // Both lists are replaced whole, so one channel is left whatever stood there before. The
        // transponder goes in first because the channel is built from TpList[0]. Parsed is not set
        // here: the export cases that call this do not need it.
        ParseTables& t = window_->Tables();
        t.TpList = {test::Transponder(10)};
        t.ChanelList = {test::ChannelOn(t.TpList[0], sid, path.toStdString())};
    }

private slots:
    // Runs once, before the first window is opened. The Russian text that pictureDialog expects
    // for Qt's own "&Open" depends on it.
    void initTestCase() { QVERIFY(InstallQtTranslations(*qApp)); }

    // Every case starts the program afresh in an empty working folder.
    void init() { OpenWindow(); }
    // Qt Test runs this after each case and each data row, also when a check in it failed, so a
    // broken case does not leave its window to the next.
    void cleanup() { CloseWindow(); }

    void window() {
        QCOMPARE(window_->objectName(), QStringLiteral("fPiconConverter"));
        QCOMPARE(QString::fromLatin1(window_->metaObject()->className()),
                 QStringLiteral("picon::TfPiconConverter"));
        QCOMPARE(window_->windowTitle(), QStringLiteral("Конвертер пиконов Korvex"));
        // The icon of the menu entry, in each size the hicolor theme has.
        const QList<QSize> iconSizes = window_->windowIcon().availableSizes();
        // availableSizes() lists what the icon really contains. A size that is missing fails with
        // its own number in the message, which a plain comparison of lists would not tell.
        for (int side : {16, 22, 24, 32, 48, 64, 128, 256})
            QVERIFY2(iconSizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
        // The minimum and maximum equal the size, which is what makes the window impossible to
        // resize. The fixed places in controls_data rest on that.
        QCOMPARE(window_->size(), QSize(561, 345));
        QCOMPARE(window_->minimumSize(), QSize(561, 345));
        QCOMPARE(window_->maximumSize(), QSize(561, 345));
        const Qt::WindowFlags flags = window_->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        const QPoint screenCentre = window_->screen()->availableGeometry().center();
        // QRect::center() rounds to whole pixels, so the two centres may differ by one pixel on
        // each axis; a sum of 2 is therefore still centred.
        QVERIFY((window_->geometry().center() - screenCentre).manhattanLength() <= 2);
        QCOMPARE(window_->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(window_->font().pixelSize(), 11);

        auto* tabs = Control<QTabWidget>(window_.get(), "PControl");
        QCOMPARE(tabs->geometry(), QRect(0, 0, 561, 326));
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->currentIndex(), 0);
        // The object names do not follow the page order: TabSheet3 is page 0 and TabSheet1 is page
        // 1. The indexes given to ClickTab elsewhere are positions in this array: 1 is the parse
        // page, 2 the picon page, 3 the overview.
        const char* pages[] = {"TabSheet3", "TabSheet1", "TabSheet2", "OverviewTab"};
        const QString titles[] = {QStringLiteral("Настройки программы"),
                                  QStringLiteral("Парсинг XML"), QStringLiteral("Пиконы"),
                                  QStringLiteral("Обзор")};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(tabs->widget(i)->objectName(), QString::fromLatin1(pages[i]));
            QCOMPARE(tabs->tabText(i), titles[i]);
        }

        // The tab widget ends at 326 and the bar is 19 high, which together fill the window's 345
        // pixels.
        auto* sb = Control<QStatusBar>(window_.get(), "SB");
        QCOMPARE(sb->height(), 19);
        QCOMPARE(sb->geometry().bottom(), window_->rect().bottom());
        // Just direct children are counted, so the bar must hold a single label of its own. The
        // label is there from the start with no text in it.
        QCOMPARE(sb->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        QVERIFY(StatusText(window_.get()).isEmpty());
    }

    // Each row is one control, and the row's name is the object name that controls() searches for.
    // A renamed control has to be renamed here too, or the lookup finds nothing.
    void controls_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        // Captions and hints go through fromUtf8 because they hold Russian text; kinds and parents
        // are plain ASCII names. A row without a hint expects an empty tooltip, so a tooltip added
        // to such a control fails its row.
        auto row = [](const char* name, const char* kind, const char* parent, QRect place,
                      const char* caption, const char* hint = "") {
            QTest::newRow(name) << QString::fromLatin1(kind) << QString::fromLatin1(parent) << place
                                << QString::fromUtf8(caption) << QString::fromUtf8(hint);
        };
        // page 0
        row("Panel11", "QFrame", "TabSheet3", {1, 16, 185, 46}, "");
        // Places are relative to the parent named in the row, as QWidget::geometry() gives them.
        // This label at (2, 7) inside Panel11 at (1, 16) stands at (3, 23) on the page.
        row("Label1", "QLabel", "Panel11", {2, 7, 146, 32}, "Погрешность частоты транспондера");
        // The caption of a spin box is its shown number, since QAbstractSpinBox has a text
        // property. The "0" here is thus the starting value.
        row("SpE1", "QSpinBox", "TabSheet3", {200, 16, 35, 22}, "0");
        row("SpE2", "QSpinBox", "TabSheet3", {200, 40, 35, 22}, "0");
        row("CB_Convert", "QCheckBox", "TabSheet3", {288, 8, 225, 57},
            "Изменить размер пикона на рекомендуемый (204 х 126)");
        row("Panel12", "QLabel", "TabSheet3", {0, 72, 281, 25},
            "Приоритет поиска пиконов в директории");
        row("ComboBox1", "QComboBox", "TabSheet3", {288, 72, 241, 24}, "");
        row("KeepAspectBox", "QCheckBox", "TabSheet3", {288, 102, 241, 22}, "Сохранять пропорции");
        row("BackgroundCaption", "QLabel", "TabSheet3", {0, 130, 281, 25},
            "Фон прозрачных пиконов");
        row("BackgroundBox", "QComboBox", "TabSheet3", {288, 130, 241, 24}, "");
        row("Label3", "QLabel", "TabSheet3", {112, 184, 300, 40},
            "После установки настроек программы, переходим на вкладку \"Парсинг XML\"");
        row("WorkingFolderCaption", "QLabel", "TabSheet3", {0, 248, 120, 25}, "Рабочая папка");
        row("ChooseFolderButton", "QPushButton", "TabSheet3", {428, 248, 101, 25},
            "Выбрать папку...");
        // page 1
        row("Button1", "QPushButton", "Panel9", {2, 1, 75, 25}, "Парсинг",
            "Выполнить парсинг XML-файлов");
        // The digits on this and the next five buttons are the report numbers: reportButtons
        // expects Button3 to show report 0, Button6 report 3 and HowChannelsGotPiconsButton report
        // 5.
        row("Button3", "QPushButton", "Panel9", {144, 1, 50, 25}, "0",
            "Количество пиконов в папках \"E2_Picon\" и \"Spark_Picon\"");
        row("Button4", "QPushButton", "Panel9", {200, 1, 50, 25}, "1",
            "Пиконы не подошедшие ни под один канал");
        row("Button5", "QPushButton", "Panel9", {256, 1, 50, 25}, "2",
            "Каналы, пиконы для которых не были найдены");
        row("Button6", "QPushButton", "Panel9", {312, 1, 50, 25}, "3",
            "Каналы полные дубли самих себя");
        row("Button7", "QPushButton", "Panel9", {368, 1, 50, 25}, "4", "Каналы дубли");
        row("HowChannelsGotPiconsButton", "QPushButton", "Panel9", {424, 1, 50, 25}, "5",
            "Как каналы получили пиконы");
        // page 2
        row("IPicon", "QLabel", "TabSheet2", {11, 10, 204, 126}, "");
        row("CB_AllPicon", "QCheckBox", "TabSheet2", {224, 7, 241, 17},
            "Отоброжать только каналы без Пиконов");
        row("Panel1", "QLabel", "TabSheet2", {224, 30, 120, 22}, "Спутник");
        row("P_Sat", "QLabel", "TabSheet2", {350, 30, 200, 22}, "");
        row("Panel2", "QLabel", "TabSheet2", {224, 58, 120, 22}, "Провайдер");
        row("P_Prov", "QLabel", "TabSheet2", {350, 58, 200, 22}, "");
        row("Panel3", "QLabel", "TabSheet2", {224, 86, 120, 22}, "Канал");
        row("P_Chanel", "QLabel", "TabSheet2", {350, 86, 200, 22}, "");
        row("Panel4", "QLabel", "TabSheet2", {224, 114, 120, 22}, "Частота/Поляризация");
        row("P_ChP", "QLabel", "TabSheet2", {350, 114, 200, 22}, "");
        row("Bprev", "QPushButton", "TabSheet2", {24, 142, 75, 25}, "Назад");
        row("Bnext", "QPushButton", "TabSheet2", {120, 142, 75, 25}, "Вперед");
        row("Panel5", "QLabel", "TabSheet2", {224, 142, 120, 22}, "SID");
        row("P_sid", "QLabel", "TabSheet2", {350, 142, 200, 22}, "");
        row("Panel6", "QLabel", "TabSheet2", {224, 170, 120, 22}, "TID");
        row("P_tiD", "QLabel", "TabSheet2", {350, 170, 200, 22}, "");
        row("Button2", "QPushButton", "TabSheet2", {56, 180, 99, 25}, "Выбрать Пикон");
        row("Panel7", "QLabel", "TabSheet2", {224, 198, 120, 22}, "ONID");
        row("P_ONID", "QLabel", "TabSheet2", {350, 198, 200, 22}, "");
        row("Button8", "QPushButton", "TabSheet2", {0, 215, 223, 25},
            "Сохранить пиконы в формате Спарк");
        row("Panel8", "QLabel", "TabSheet2", {224, 226, 120, 22}, "Имя пикона");
        row("p_picName", "QLabel", "TabSheet2", {350, 226, 200, 22}, "");
        // The rows below name GroupBox1 as parent, so their places count from its corner: EfCh at
        // (91, 19) stands at (91, 267) on the page.
        row("GroupBox1", "QGroupBox", "TabSheet2", {0, 248, 549, 49}, "Поиск какнала");
        row("Panel10", "QLabel", "GroupBox1", {6, 19, 80, 21}, "Канал");
        row("EfCh", "QLineEdit", "GroupBox1", {91, 19, 145, 21}, "");
        row("bFind", "QPushButton", "GroupBox1", {240, 19, 75, 21}, "Поиск");
        row("bFprev", "QPushButton", "GroupBox1", {368, 19, 75, 21}, "Назад");
        row("bFnext", "QPushButton", "GroupBox1", {456, 19, 75, 21}, "Вперед");
    }

    void controls() {
        QFETCH(QString, kind);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QWidget* w = Control(window_.get(), QTest::currentDataTag());
        QVERIFY(w);
        // inherits() accepts subclasses, so a control may become a class derived from the listed
        // kind without breaking its row.
        QVERIFY2(w->inherits(kind.toLatin1().constData()), w->metaObject()->className());
        QCOMPARE(w->parentWidget()->objectName(), parent);
        QCOMPARE(w->geometry(), place);
        // QGroupBox keeps its caption in "title"; the labels, buttons, line edit and spin boxes
        // have it in "text".
        const char* captionProperty = qobject_cast<QGroupBox*>(w) ? "title" : "text";
        // QFrame and QComboBox have neither property, so property() gives an invalid value. For
        // those (Panel11, ComboBox1, BackgroundBox) there is nothing to compare, and the row
        // itself must have an empty caption, so that a caption written there by mistake is not
        // passed over.
        if (w->property(captionProperty).isValid())
            QCOMPARE(w->property(captionProperty).toString(), caption);
        else
            QVERIFY(caption.isEmpty());
        QCOMPARE(w->toolTip(), hint);
    }

    void fonts_data() {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        for (const char* name : {"Label1", "CB_Convert", "Panel12", "ComboBox1", "KeepAspectBox",
                                 "BackgroundCaption", "BackgroundBox"})
            QTest::newRow(name) << 13 << false;
        // Label3 and Button8 differ from the two common styles: one is larger, the other bold.
        // Button1 and P_Chanel stand for controls that keep the window's own 11 pixels.
        QTest::newRow("Label3") << 16 << false;
        QTest::newRow("Button8") << 11 << true;
        QTest::newRow("Button1") << 11 << false;
        QTest::newRow("P_Chanel") << 11 << false;
    }

    void fonts() {
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QWidget* w = Control(window_.get(), QTest::currentDataTag());
        QCOMPARE(w->font().pixelSize(), pixels);
        QCOMPARE(w->font().bold(), bold);
        // The family asked for is compared, not the face Qt ends up drawing with, so this holds on
        // a machine where that face is not installed.
        QCOMPARE(w->font().family(), QStringLiteral("MS Sans Serif"));
    }

    void initialValues() {
        QWidget* w = window_.get();
        auto* sp1 = Control<QSpinBox>(w, "SpE1");
        auto* sp2 = Control<QSpinBox>(w, "SpE2");
        QCOMPARE(sp1->minimum(), -3);
        // The two boxes cover opposite sides of zero, -3 to 0 here and 0 to 3 in the other, so
        // together they describe a range around the exact frequency.
        QCOMPARE(sp1->maximum(), 0);
        QCOMPARE(sp1->value(), 0);
        QCOMPARE(sp2->minimum(), 0);
        QCOMPARE(sp2->maximum(), 3);
        QCOMPARE(sp2->value(), 0);
        QVERIFY(Control<QCheckBox>(w, "CB_Convert")->isChecked());
        QVERIFY(!Control<QCheckBox>(w, "KeepAspectBox")->isChecked());
        QVERIFY(Control<QCheckBox>(w, "KeepAspectBox")->isEnabled());
        auto* background = Control<QComboBox>(w, "BackgroundBox");
        QVERIFY(!background->isEditable());
        QCOMPARE(background->count(), 3);
        QCOMPARE(background->itemText(0), QStringLiteral("белый, светлые — на чёрном"));
        QCOMPARE(background->itemText(1), QStringLiteral("всегда белый"));
        QCOMPARE(background->itemText(2), QStringLiteral("всегда чёрный"));
        QCOMPARE(background->currentIndex(), 0);
        QVERIFY(Control<QCheckBox>(w, "CB_AllPicon")->isChecked());
        auto* combo = Control<QComboBox>(w, "ComboBox1");
        QVERIFY(combo->isEditable());
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QStringLiteral("E2_Picon"));
        QCOMPARE(combo->itemText(1), QStringLiteral("Spark_Picon"));
        // The starting text is not one of the two list items, hence the index of -1 below. One
        // press of Down then moves from -1 to item 0, which is how the user gets from the initial
        // text into the list.
        QCOMPARE(combo->currentText(), QStringLiteral("E2 <=> Spark"));
        QCOMPARE(combo->currentIndex(), -1);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentText(), QStringLiteral("E2_Picon"));
        // Typed text is taken as it stands; the list keeps its two items.
        combo->lineEdit()->clear();
        // Lower case and the trailing space are there on purpose: the text must be neither
        // completed to "E2_Picon" nor trimmed. An editable QComboBox by default adds entered text
        // to its list on Return, so the count of 2 checks that this is switched off.
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("e2_picon "));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), QStringLiteral("e2_picon "));
        auto* memo = Control<QPlainTextEdit>(w, "Memo1");
        QVERIFY(memo->toPlainText().isEmpty());
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(Control<QLineEdit>(w, "EfCh")->text().isEmpty());
        QVERIFY(Control<QLabel>(w, "IPicon")->pixmap().isNull());
        // Scaled contents make the label stretch a picture to its fixed 204 x 126 place instead of
        // cutting it off.
        QVERIFY(Control<QLabel>(w, "IPicon")->hasScaledContents());
        for (const char* name :
             {"P_Sat", "P_Prov", "P_Chanel", "P_ChP", "P_sid", "P_tiD", "P_ONID", "p_picName"})
            QVERIFY2(Control<QLabel>(w, name)->text().isEmpty(), name);
        // The memo fills the page below the button row.
        ClickTab(w, 1);
        // The sizes are read after the page has been brought to the front, since a page that was
        // not shown yet may not have its final size. Expectations are derived from the page's own
        // size: 33 pixels for the button row, the rest for the memo.
        auto* page = Control(w, "TabSheet1");
        QCOMPARE(Control(w, "Panel9")->geometry(), QRect(0, 0, page->width(), 33));
        QCOMPARE(memo->geometry(), QRect(0, 33, page->width(), page->height() - 33));
    }

    void pictureDialog() {
        auto* od = Control<QFileDialog>(window_.get(), "OD");
        QVERIFY(od);
        // The preview widgets looked up below are children of Qt's own dialog; a native dialog
        // would not show them.
        QVERIFY(od->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(od->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(od->nameFilters(),
                 QStringList({QStringLiteral("Portable Network Graphics (*.png)"),
                              QStringLiteral("JPEG Image File (*.jpg)")}));
        // Both paths are made canonical because the temporary folder may be reached through a
        // symbolic link, which would make equal folders compare as different strings.
        QCOMPARE(QDir(od->directory()).canonicalPath(), QDir(dir_->path()).canonicalPath());
        // Qt's own texts come in Russian.
        QCOMPARE(QApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Открыть"));

        // The sides differ, so swapped width and height would show up in the "100 x 60" text.
        QImage picture(100, 60, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(Path("plate.png")));
        od->open();
        QVERIFY(QTest::qWaitForWindowExposed(od));
        od->selectFile(Path("plate.png"));
        emit od->currentChanged(Path("plate.png"));  // as a click on the file in the list does
        auto* preview = Control<QLabel>(od, "PickPreviewPicture");
        // The preview is given time to appear. The size text is compared afterwards and must give
        // the size of the file's picture, not that of the scaled preview.
        QTRY_VERIFY(!preview->pixmap().isNull());
        QCOMPARE(Control<QLabel>(od, "PickPreviewSize")->text(), QStringLiteral("100 x 60"));
        // The dialog was opened without blocking, so it has to be closed here before cleanup
        // closes the window.
        od->reject();
    }

    // Without the face the captions were laid out for, another one is chosen in which every
    // caption still fits, condensed if no installed face is narrow enough.
    void fontFallback_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<bool>("fallback");
        // The preferred face is taken out of the machine's list and put back just for the first
        // row, so each row means the same whether or not that face is installed.
        const QString preferred = QString::fromLatin1(kWindowFace);
        QStringList others = QFontDatabase::families();
        others.removeAll(preferred);
        QTest::newRow("face installed") << (others + QStringList{preferred}) << false;
        QTest::newRow("face missing") << others << true;
        QTest::newRow("only a wide face") << QStringList{QStringLiteral("DejaVu Sans")} << true;
        // With no installed face at all a choice must still be made, one that reports itself as a
        // fallback and holds every caption.
        QTest::newRow("no known face") << QStringList{} << true;
    }
    void fontFallback() {
        QFETCH(QStringList, installed);
        QFETCH(bool, fallback);
        const std::vector<WindowCaption> captions =
            WindowCaptions(*Control(window_.get(), "PControl"));
        // An empty or nearly empty caption list would let the loops below pass without checking
        // anything.
        QVERIFY(captions.size() > 20);
        const WindowFace face = ChooseWindowFace(installed, captions);
        QCOMPARE(face.fallback, fallback);
        // With the preferred face nothing may be adjusted: the stretch stays at AnyStretch, which
        // is 0, and there is no notice to show. The checks after this block apply to fallbacks
        // alone.
        if (!fallback) {
            QCOMPARE(face.family, QString::fromLatin1(kWindowFace));
            QCOMPARE(face.stretch, int(QFont::AnyStretch));
            QVERIFY(WindowFaceNotice(face).isEmpty());
            return;
        }
        QVERIFY(face.family != QString::fromLatin1(kWindowFace));
        for (const WindowCaption& caption : captions) {
            QVERIFY2(CaptionFits(caption, face),
                     qPrintable(caption.widget + QStringLiteral(" in ") + face.family));
        }
        // The notice has to name both the package that brings the wanted face and, in quotes, the
        // face used instead.
        const QString notice = WindowFaceNotice(face);
        QVERIFY(notice.contains(QStringLiteral("fonts-dejavu-extra")));
        QVERIFY(notice.contains(QLatin1Char('"') + face.family + QLatin1Char('"')));
        // The wide face does not fit as it is, so it is condensed, and the notice says so.
        if (installed == QStringList{QStringLiteral("DejaVu Sans")}) {
            QCOMPARE(face.family, QStringLiteral("DejaVu Sans"));
            // Measured with the family alone, without the chosen stretch, at least one caption
            // must be too large. Otherwise condensing would have had no reason and the case would
            // prove nothing.
            QVERIFY(std::any_of(captions.begin(), captions.end(), [&](const WindowCaption& c) {
                return !CaptionFits(c, {face.family});
            }));
            QVERIFY(face.stretch > 0 && face.stretch < 100);
            // Only the first "%1" is replaced and the last percent sign stays: a stretch of 85
            // gives "condensed to 85%". Zero is excluded above because it means no stretch was
            // set.
            QVERIFY(notice.endsWith(QStringLiteral("condensed to %1%").arg(face.stretch)));
        }
    }

    // Every caption is drawn whole inside its fixed place with the window's fonts.
    void captionsFit() {
        for (QWidget* w : Control(window_.get(), "PControl")->findChildren<QWidget*>()) {
            QString text;
            // The room starts as the whole widget and is narrowed below by what each kind draws
            // around its text. Widgets of other kinds keep an empty text and are skipped.
            QSize room = w->size();
            bool wraps = false;
            if (auto* label = qobject_cast<QLabel*>(w)) {
                text = label->text();
                // contentsRect() leaves out the label's frame and margins, which take room from
                // the text.
                room = label->contentsRect().size();
                wraps = label->wordWrap();
            } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
                QStyleOptionButton option;
                option.initFrom(box);
                text = box->text();
                // The tick box and the gap beside it come from the style, so the space left for
                // the caption is right for whichever style is running.
                room.rwidth() -=
                    box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box) +
                    box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
                // QCheckBox has no word-wrap property to ask, so the one check box whose caption
                // runs over several lines is known by name.
                wraps = box->objectName() == QStringLiteral("CB_Convert");
            } else if (auto* button = qobject_cast<QPushButton*>(w)) {
                text = button->text();
                room.rwidth() -= 4;  // the bevel on both sides
            } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
                text = group->title();
            }
            if (text.isEmpty()) continue;
            // The rectangle has the real width but a height of 10000, so nothing is cut off while
            // measuring. With wrapping, a long text grows downwards and fails on height; without
            // it, the text stays on its line and fails on width. A single word wider than the room
            // also fails on width.
            const QRect need =
                w->fontMetrics().boundingRect(QRect(QPoint(0, 0), QSize(room.width(), 10000)),
                                              wraps ? Qt::TextWordWrap : 0, text);
            QVERIFY2(need.width() <= room.width() && need.height() <= room.height(),
                     qPrintable(QStringLiteral("%1: %2 x %3 in %4 x %5")
                                    .arg(w->objectName())
                                    .arg(need.width())
                                    .arg(need.height())
                                    .arg(room.width())
                                    .arg(room.height())));
        }
    }

    void popupMenu() {
        auto* name = Control<QLabel>(window_.get(), "p_picName");
        QCOMPARE(name->contextMenuPolicy(), Qt::CustomContextMenu);
        auto* menu = Control<QMenu>(window_.get(), "PM_PN");
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->objectName(), QStringLiteral("N1"));
        QCOMPARE(menu->actions().first()->text(),
                 QStringLiteral("Скопировать имя пикона в буфер обмена"));
        // The position is given twice, within the label and on the screen, as a real right click
        // would. sendEvent() returns only when the handler is done, so the menu must be opened
        // without blocking; a menu run with its own loop would hold the case here.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                name->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(name, &event);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
    }

    void refusedPiconPage_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("Пиконы") << 2;
        QTest::newRow("Обзор") << 3;
    }

    void refusedPiconPage() {
        QFETCH(int, page);
        QString message;
        // Armed before the click, because the box appears while the click is being handled and has
        // to be answered for the click to return.
        AnswerMessageBox(&message);
        ClickTab(window_.get(), page);
        QCOMPARE(message, Shown(kNotParsedMessage));
        // After the refusal the user lands on the parse page, index 1, and neither stays on the
        // settings page nor reaches the page that was clicked.
        QCOMPARE(Control<QTabWidget>(window_.get(), "PControl")->currentIndex(), 1);
    }

    // A parse that stopped part-way may leave transponders without channels: the page
    // opens and finds no channel to show.
    void piconPageWithTranspondersOnly() {
        // One transponder is enough for the page to open, although Parsed is not set and there are
        // no channels. The box may come after the page change, hence the waiting comparison below.
        window_->Tables().TpList.resize(1);
        QString message;
        AnswerMessageBox(&message);
        ClickTab(window_.get(), 2);
        QCOMPARE(Control<QTabWidget>(window_.get(), "PControl")->currentIndex(), 2);
        QTRY_COMPARE(message, Q(kNoChannelMessage));
    }

    void parseFailures_data() {
        QTest::addColumn<QByteArray>("sat");  // "-" for no file
        QTest::addColumn<QByteArray>("tv");
        QTest::addColumn<bool>("parsedBefore");
        QTest::addColumn<QString>("expected");
        // "-" means the file is not written at all, while an empty QByteArray gives a file of zero
        // length. The difference decides the message: a missing file is named as not found, an
        // empty one as holding no channels or transponders.
        const QByteArray none = "-";
        const QByteArray tv =
            "<programs count=\"1\"><prog sat_key=\"1\" tp_key=\"10\" service_id=\"7\" "
            "provider=\"P\" name=\"N\"/></programs>";
        QTest::newRow("both missing")
            << none << none << true
            << QStringLiteral("Не найден XML \"sat.xml\"!!! Не найден XML \"tv_prog.xml\"!!!");
        // The expected text starts with a space: the second half of the message brings its own
        // separator, also when the first half is absent. When one file is missing, the emptiness
        // of the other is not mentioned.
        QTest::newRow("tv_prog.xml missing")
            << QByteArray() << none << false << QStringLiteral(" Не найден XML \"tv_prog.xml\"!!!");
        QTest::newRow("sat.xml missing")
            << none << QByteArray() << true << QStringLiteral("Не найден XML \"sat.xml\"!!!");
        QTest::newRow("no channels, no transponders")
            << QByteArray() << QByteArray() << false
            << QStringLiteral(
                   "Не найдены каналы в файле \"tv_prog.xml\"!!! Не найдены "
                   "трансподеры в файле \"sat.xml\"!!!");
        QTest::newRow("no transponders")
            << QByteArray() << tv << true
            << QStringLiteral(" Не найдены трансподеры в файле \"sat.xml\"!!!");
    }

    void parseFailures() {
        QFETCH(QByteArray, sat);
        QFETCH(QByteArray, tv);
        QFETCH(bool, parsedBefore);
        QFETCH(QString, expected);
        if (sat != "-") WriteFile(Path("from_Korvex/sat.xml"), sat);
        if (tv != "-") WriteFile(Path("from_Korvex/tv_prog.xml"), tv);
        ParseTables& t = window_->Tables();
        // Leftovers of an earlier parse, in sizes that cannot be mistaken for new results. They
        // separate what a failed parse clears, the three lists, from what it leaves alone, the
        // flag and the two counters.
        t.ChanelList.resize(3);
        t.TpList.resize(2);
        t.E2PiconList.resize(1);
        t.Parsed = parsedBefore;
        t.PiconFoundCount = 1;
        t.ChanelCount = 3;

        ClickTab(window_.get(), 1);
        Click(window_.get(), "Button1");
        // The parse runs on; everything that reads the tables waits for it.
        auto* tabs = Control<QTabWidget>(window_.get(), "PControl");
        // Checked straight after the click, before the event loop is given time again, so the end
        // of the parse has not yet enabled the controls.
        for (const char* name : {"Button1", "Button3", "Button7", "HowChannelsGotPiconsButton",
                                 "Button8", "Bnext", "Button2"})
            QVERIFY2(!Control(window_.get(), name)->isEnabled(), name);
        QVERIFY(!tabs->isTabEnabled(2));
        // The parse button coming back is the sign that the parse is over; reading the tables
        // before this would compete with it.
        QTRY_VERIFY(Control(window_.get(), "Button1")->isEnabled());
        QVERIFY(Control(window_.get(), "Button8")->isEnabled());
        QVERIFY(tabs->isTabEnabled(2));

        QCOMPARE(StatusText(window_.get()), expected);
        QVERIFY(t.ChanelList.empty());
        QVERIFY(t.TpList.empty());
        QVERIFY(t.E2PiconList.empty());
        // The flag keeps its earlier value in both directions: in the "both missing" row it stays
        // true although the lists are now empty, and in the next row it stays false.
        QCOMPARE(t.Parsed, parsedBefore);
        QCOMPARE(t.PiconFoundCount, 1);
        QCOMPARE(t.ChanelCount, 3);
    }

    void parseEndsWithCountLine() {
        WriteFile(Path("from_Korvex/sat.xml"),
                  "<sat name=\"Astra\" longitude=\"192\" sat_key=\"1\"><transponder tp_key=\"10\" "
                  "frequency=\"12073\" polarization=\"V\" transport_stream_id=\"1\" "
                  "original_network_id=\"1\"/></sat>");
        // The count attribute says 1 but two channels follow; both must be read, so the attribute
        // does not limit the reading.
        WriteFile(
            Path("from_Korvex/tv_prog.xml"),
            "<programs count=\"1\"><prog sat_key=\"1\" tp_key=\"10\" service_id=\"7\" name=\"A\"/>"
            "<prog sat_key=\"1\" tp_key=\"10\" service_id=\"8\" name=\"B\"/></programs>");
        // No picon files exist in the new working folder, so both channels are left without one
        // and the line reads 0 of 2, with 2 missing.
        Click(window_.get(), "Button1");
        QTRY_VERIFY(Control(window_.get(), "Button1")->isEnabled());
        QCOMPARE(StatusText(window_.get()),
                 QStringLiteral("Найдено пиконов: 0 из 2, каналов без пикона 2."));
        QVERIFY(window_->Tables().Parsed);
        QCOMPARE(window_->Tables().ChanelList.size(), size_t{2});
    }

    void readerErrorInMessageBox() {
        WriteFile(Path("from_Korvex/sat.xml"), "");
        WriteFile(
            Path("from_Korvex/tv_prog.xml"),
            "<programs count=\"1\"><prog sat_key=\"1\" tp_key=\"10\" service_id=\"7z\" name=\"A\"/>"
            "</programs>");
        QString message;
        AnswerMessageBox(&message);
        Click(window_.get(), "Button1");
        QTRY_VERIFY(!message.isEmpty());
        // Only the start of the text is fixed, and it repeats the offending value "7z" as it
        // stands in the file.
        QVERIFY2(message.startsWith(QStringLiteral("'7z' is not a valid integer value")),
                 qPrintable(message));
        QTRY_VERIFY(Control(window_.get(), "Button1")->isEnabled());
        // What was read stays; the count line is not shown and nothing counts as parsed.
        QCOMPARE(window_->Tables().ChanelList.size(), size_t{1});
        // sat.xml was written empty, so there are no transponders, while the one channel counted
        // above is the very entry whose number could not be read.
        QVERIFY(window_->Tables().TpList.empty());
        QVERIFY(!window_->Tables().Parsed);
        QVERIFY(!StatusText(window_.get()).startsWith(QStringLiteral("Найдено")));
    }

    void reportButtons() {
        auto* memo = Control<QPlainTextEdit>(window_.get(), "Memo1");
        ClickTab(window_.get(), 1);
        for (const char* name : {"Button3", "Button4", "Button5", "Button6", "Button7",
                                 "HowChannelsGotPiconsButton"}) {
            // A new string for each button, so a box left out by one of them cannot be hidden by
            // the text of the box before.
            QString message;
            AnswerMessageBox(&message);
            Click(window_.get(), name);
            QCOMPARE(message, Shown(kNotParsedMessage));
        }
        QVERIFY(memo->toPlainText().isEmpty());

        // The flag alone opens the reports; the tables are still empty and the reports must cope
        // with that.
        window_->Tables().Parsed = true;
        Click(window_.get(), "Button3");
        Click(window_.get(), "Button6");
        Click(window_.get(), "Button3");
        Click(window_.get(), "HowChannelsGotPiconsButton");
        QStringList expected;
        // The same order as the clicks above, with report 0 twice: the memo adds each report below
        // the earlier ones and does not replace them.
        for (uint8_t report : {0, 3, 0, 5})
            for (const std::string& line : ShowReport(window_->Tables(), report))
                expected << Q(line);
        QCOMPARE(memo->toPlainText(), expected.join(QLatin1Char('\n')));
    }

    void exportShowsItsSummary() {
        QString message;
        AnswerMessageBox(&message);
        // Queued, so this line returns at once and the export starts when the waiting loop below
        // handles events. The slot is called by name, so renaming it breaks this at run time and
        // not when compiling.
        QMetaObject::invokeMethod(window_.get(), "Button8Click", Qt::QueuedConnection);
        QTRY_VERIFY(!message.isEmpty());
        ExportOptions options;
        // The batch command's summary, with where the files went after its first line.
        QStringList summary =
            Q(ExportSummary(RunSparkExport(window_->Tables(), options))).split(QLatin1Char('\n'));
        // Position 1 is right after the first line; the remaining lines of the summary move down
        // by one.
        summary.insert(1, QStringLiteral("Файлы для ресивера в папке ") +
                              QDir::toNativeSeparators(Path("to_Korvex")));
        QCOMPARE(message, summary.join(QLatin1Char('\n')));
        // The box can come before the controls are given back, so the case waits for the button
        // before cleanup closes the window.
        QTRY_VERIFY(Control(window_.get(), "Button8")->isEnabled());
    }

    void exportWritesPicons() {
        QImage picture(220, 132, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(QDir().mkpath(Path("E2_Picon")));
        QVERIFY(picture.save(Path("E2_Picon/plate.jpg")));
        QVERIFY(QDir().mkpath(Path("to_Korvex")));
        // The name expected below follows from these values in hexadecimal: C0 is 192, for 19.2E;
        // 2F29 is the frequency 12073; 1B1C is the service id given here.
        GiveOnePicon(0x1B1C, Path("E2_Picon/plate.jpg"));
        QString message;
        AnswerMessageBox(&message);
        QMetaObject::invokeMethod(window_.get(), "Button8Click", Qt::QueuedConnection);
        QTRY_VERIFY(!message.isEmpty());
        QVERIFY2(message.startsWith(QStringLiteral("Конвертирование пиконов успешно завершено!")),
                 qPrintable(message));
        const QImage written(Path("to_Korvex/0_0_0_C0_2F29_1_1B1C.jpg"));
        QCOMPARE(written.size(), QSize(204, 126));  // the resize box is ticked at start
        // The progress dialog has to be destroyed and not just hidden, since a hidden child would
        // still be found.
        QVERIFY(!window_->findChild<QProgressDialog*>());
        QTRY_VERIFY(Control(window_.get(), "Button8")->isEnabled());
    }

    // The settings page's choices reach the export: proportions only while resizing, and the
    // background under transparent pixels.
    void exportTakesTheSettings() {
        QVERIFY(QDir().mkpath(Path("E2_Picon")));
        QImage square(100, 100, QImage::Format_ARGB32);
        square.fill(Qt::transparent);
        // An opaque white square of 40 x 40 in the middle of a transparent picture. What is
        // visible is light, which is what the "light ones on black" choice looks for, and the
        // corners show the background that was put under it.
        for (int y = 30; y < 70; ++y)
            for (int x = 30; x < 70; ++x) square.setPixelColor(x, y, Qt::white);
        QVERIFY(square.save(Path("E2_Picon/light.jpg"), "PNG"));  // PNG data named .jpg
        GiveOnePicon(7, Path("E2_Picon/light.jpg"));
        auto* resize = Control<QCheckBox>(window_.get(), "CB_Convert");
        auto* keepAspect = Control<QCheckBox>(window_.get(), "KeepAspectBox");
        auto* background = Control<QComboBox>(window_.get(), "BackgroundBox");
        const struct {
            bool resize, keepAspect;
            // Index into BackgroundBox: 0 is white with light picons on black, 1 is white for all,
            // 2 is black for all.
            int background;
            QSize size;
            QColor corner;  // the picture's corner in the written file
            // Whether the summary counts the picon as put on black because it is light. That is so
            // just for background 0; with 2 the picon is also on black, but by the user's choice,
            // so it is not counted.
            bool listed;
        } cases[] = {
            {true, false, 0, {204, 126}, Qt::black, true},
            {true, true, 0, {204, 126}, Qt::black, true},
            {true, false, 1, {204, 126}, Qt::white, false},
            {true, true, 2, {204, 126}, Qt::black, false},
            {false, true, 1, {100, 100}, Qt::white, false},  // no proportions without resizing
        };
        for (const auto& k : cases) {
            resize->setChecked(k.resize);
            QCOMPARE(keepAspect->isEnabled(), k.resize);
            // setChecked() also works on a disabled box, so the last case has proportions ticked
            // while resizing is off. The expected 100 x 100 shows that the tick is then ignored.
            keepAspect->setChecked(k.keepAspect);
            background->setCurrentIndex(k.background);
            QString message;
            AnswerMessageBox(&message);
            QMetaObject::invokeMethod(window_.get(), "Button8Click", Qt::QueuedConnection);
            QTRY_VERIFY(!message.isEmpty());
            QCOMPARE(message.contains(QStringLiteral("Светлые пиконы записаны на чёрном фоне: 1.")),
                     k.listed);
            // The service id is 7 in each case, so the cases share this file name and each export
            // must replace the file of the one before. It is read after the summary box, when the
            // writing is done.
            const QImage written(Path("to_Korvex/0_0_0_C0_2F29_1_7.jpg"), "JPEG");
            QCOMPARE(written.size(), k.size);
            const QColor corner = written.pixelColor(0, 0);
            // JPEG does not keep colours exactly, so a lightness of 0 to 11 passes for black and
            // 244 to 255 for white.
            QVERIFY2(qAbs(corner.lightness() - k.corner.lightness()) < 12,
                     qPrintable(corner.name()));
            if (k.resize && k.keepAspect) {  // the square is centred: margins at both sides
                // Scaled into 204 x 126, the square becomes 126 x 126 with 39 pixels left on each
                // side. The point at x = 20 lies in the left margin, and x = 102 is the middle,
                // inside the white part.
                QVERIFY(qAbs(written.pixelColor(20, 63).lightness() - k.corner.lightness()) < 12);
                QVERIFY(written.pixelColor(102, 63).lightness() > 240);
            }
            // The next case changes the settings and exports again, which needs this export to be
            // finished.
            QTRY_VERIFY(Control(window_.get(), "Button8")->isEnabled());
        }
    }

    // The browser and the hand-pick preview read a picture by its content, as the export does.
    void picturesAreReadByTheirContent() {
        QImage plate(30, 20, QImage::Format_RGB32);
        plate.fill(Qt::red);
        QVERIFY(plate.save(Path("png_named.jpg"), "PNG"));
        QVERIFY(plate.save(Path("jpeg_named.png"), "JPEG"));
        // Just the 16-byte start of a WebP file, enough to recognise the format. The length is
        // given because the bytes hold zeros, and a plain string literal would end at the first of
        // them.
        WriteFile(Path("webp_named.png"), QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16));
        QString error;
        QCOMPARE(ReadPicture(Path("png_named.jpg"), &error).size(), QSize(30, 20));
        QCOMPARE(ReadPicture(Path("jpeg_named.png"), &error).size(), QSize(30, 20));
        QVERIFY(ReadPicture(Path("webp_named.png"), &error).isNull());
        // The reason names the format found in the content and the two that can be read, although
        // the file is called .png.
        QVERIFY2(error.endsWith(QStringLiteral("Это рисунок WebP, а не PNG или JPEG.")),
                 qPrintable(error));
    }
};

}  // namespace picon::test

// Supplies main() and creates the application object before initTestCase uses it. The .moc file
// has to be included after the class, because a Q_OBJECT class defined in a .cpp file gets its
// meta-object code that way.
QTEST_MAIN(picon::test::MainWindowTest)
#include "main_window_test.moc"
