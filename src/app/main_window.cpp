#include "app/main_window.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <filesystem>
#include <iostream>

#include "app/command_worker.h"
#include "app/core_paths.h"
#include "app/hover_hint.h"
#include "app/message_box.h"
#include "app/overview_grid.h"
#include "app/overview_page.h"
#include "app/picture_drop.h"
#include "app/pictures.h"
#include "app/program_icon.h"
#include "app/qt_text.h"
#include "app/remembered_folder.h"
#include "app/translations.h"
#include "app/window_font.h"
#include "commands/export_command.h"
#include "commands/hand_pick.h"
#include "commands/overview.h"
#include "commands/parse_command.h"
#include "commands/picture_look.h"
#include "commands/reports.h"
#include "commands/working_folder.h"
#include "ui_main_window.h"

namespace picon {

namespace {

constexpr int kSettingsPage = 0;
// Tab positions in PControl, compared with currentIndex(); moving a tab in the form means changing
// these too.
constexpr int kPiconPage = 2;
constexpr int kParsePage = 1;
constexpr int kOverviewPage = 3;

// The progress dialog's text while the export writes.
const QString kExportingText = QStringLiteral("Сохранение пиконов в формате Спарк");

// The widget's caption in the window's face at its own size.
void SetPixelFont(QWidget* widget, int pixels, bool bold = false) {
    QFont font = widget->window()->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    widget->setFont(font);
}

}  // namespace

TfPiconConverter::TfPiconConverter(QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TfPiconConverter>()) {
    ui_->setupUi(this);
    // The background box's items are the batch command's choices, in the order of
    // PiconBackground; before the fonts, which measure every caption.
    for (const std::string_view label : kBackgroundLabels) ui_->BackgroundBox->addItem(Q(label));
    SetUpFonts();
    SetUpFrame();
    SetUpHints();
    SetUpMenus();
    ConnectControls();
    StartWorker();
    SetUpOverview();
    FormCreate();
    connect(ui_->PControl, &QTabWidget::currentChanged, this, &TfPiconConverter::PControlChange);
}

void TfPiconConverter::SetCaptionFonts() {
    SetPixelFont(ui_->Label1, 13);
    SetPixelFont(ui_->CB_Convert, 13);
    SetPixelFont(ui_->KeepAspectBox, 13);
    SetPixelFont(ui_->BackgroundCaption, 13);
    SetPixelFont(ui_->BackgroundBox, 13);
    SetPixelFont(ui_->Panel12, 13);
    SetPixelFont(ui_->ComboBox1, 13);
    SetPixelFont(ui_->WorkingFolderCaption, 13);
    SetPixelFont(ui_->WorkingFolderEdit, 13);
    SetPixelFont(ui_->Label3, 16);
    SetPixelFont(ui_->Button8, 11, true);
}

void TfPiconConverter::SetUpFonts() {
    // The window's font is not found on this platform: a narrow sans face in which every
    // caption fits takes its place. The sizes are set first, so the captions can be measured.
    SetCaptionFonts();
    static const WindowFace face = [this] {
        WindowFace chosen =
            ChooseWindowFace(QFontDatabase::families(), WindowCaptions(*ui_->PControl));
        QFont::removeSubstitutions(QStringLiteral("MS Sans Serif"));
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), chosen.family);
        if (const QString notice = WindowFaceNotice(chosen); !notice.isEmpty())
            std::cerr << notice.toStdString() << std::endl;
        return chosen;
    }();
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setStretch(face.stretch);
    setFont(font);
    SetCaptionFonts();
    // The start text is none of the items: no item is selected, so the first key press
    // down selects the first one.
    ui_->ComboBox1->setCurrentIndex(-1);
    ui_->ComboBox1->setEditText(Q(kPriorityDefault));
}

void TfPiconConverter::SetUpFrame() {
    setWindowIcon(ProgramIcon());  // the menu entry's drawing, for the title and task bars
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(561, 345);
    ui_->SB->setFixedHeight(19);
    statusPanel_ = new QLabel(ui_->SB);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel"));
    statusPanel_->setTextFormat(Qt::PlainText);
    ui_->SB->addWidget(statusPanel_, 1);
}

void TfPiconConverter::SetUpHints() {
    // Shown on hovering, as tooltips are, but kept out of the controls' own tooltip, which
    // the form leaves empty.
    ShowHintOnHover(ui_->SpE1,
                    QStringLiteral("Нижняя граница погрешности частоты транспондера, МГц "
                                   "(от −3 до 0).\nПоиск пиконов её не учитывает: частоты "
                                   "сравниваются точно."));
    ShowHintOnHover(ui_->SpE2,
                    QStringLiteral("Верхняя граница погрешности частоты транспондера, МГц "
                                   "(от 0 до 3).\nПоиск пиконов её не учитывает: частоты "
                                   "сравниваются точно."));
}

void TfPiconConverter::SetUpMenus() {
    PM_PN = new QMenu(this);
    PM_PN->setObjectName(QStringLiteral("PM_PN"));
    N1 = PM_PN->addAction(QStringLiteral("Скопировать имя пикона в буфер обмена"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(ui_->p_picName, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PM_PN->popup(ui_->p_picName->mapToGlobal(pos)); });
    connect(N1, &QAction::triggered, this, &TfPiconConverter::N1Click);

    pictureMenu_ = new QMenu(this);
    pictureMenu_->setObjectName(QStringLiteral("PictureMenu"));
    removePicon_ = pictureMenu_->addAction(Q(kRemovePiconAction));
    removePicon_->setObjectName(QStringLiteral("PictureRemove"));
    returnAutomatic_ = pictureMenu_->addAction(Q(kReturnAutomaticAction));
    returnAutomatic_->setObjectName(QStringLiteral("PictureAutomatic"));
    ui_->IPicon->setContextMenuPolicy(Qt::CustomContextMenu);
    offersStart_ = pictureMenu_->addSeparator();
    connect(ui_->IPicon, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const int32_t k = tables_.CurChanel;
        const bool shown = k >= 0 && static_cast<size_t>(k) < tables_.ChanelList.size();
        const TChanel* channel = shown ? &tables_.ChanelList[static_cast<size_t>(k)] : nullptr;
        const PiconRule rule = channel ? channel->How.Rule : PiconRule::None;
        // Only a picon there can be taken away, and only a decision made by hand taken back.
        removePicon_->setEnabled(channel && channel->HasPicon);
        returnAutomatic_->setEnabled(rule == PiconRule::Hand || rule == PiconRule::Removed);
        // What the overview offers a channel without picon, offered here too.
        for (QAction* action : offers_) delete action;
        offers_.clear();
        if (channel) {
            offers_ =
                AddSuggestionActions(pictureMenu_, *channel, QStringLiteral("PictureSuggestion"),
                                     [this, k](const QString& path) { DropPicon(k, path); });
        }
        offersStart_->setVisible(!offers_.empty());
        pictureMenu_->popup(ui_->IPicon->mapToGlobal(pos));
    });
    connect(removePicon_, &QAction::triggered, this, &TfPiconConverter::RemovePicon);
    connect(returnAutomatic_, &QAction::triggered, this, &TfPiconConverter::ReturnAutomatic);
}

void TfPiconConverter::ConnectControls() {
    connect(ui_->Button1, &QPushButton::clicked, this, &TfPiconConverter::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TfPiconConverter::Button2Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TfPiconConverter::Button3Click);
    connect(ui_->Button4, &QPushButton::clicked, this, &TfPiconConverter::Button4Click);
    connect(ui_->Button5, &QPushButton::clicked, this, &TfPiconConverter::Button5Click);
    connect(ui_->Button6, &QPushButton::clicked, this, &TfPiconConverter::Button6Click);
    connect(ui_->Button7, &QPushButton::clicked, this, &TfPiconConverter::Button7Click);
    connect(ui_->Button8, &QPushButton::clicked, this, &TfPiconConverter::Button8Click);
    connect(ui_->HowChannelsGotPiconsButton, &QPushButton::clicked, this,
            [this] { ReportClick(5); });
    connect(ui_->ChooseFolderButton, &QPushButton::clicked, this,
            &TfPiconConverter::ChooseWorkingFolder);
    connect(ui_->Bprev, &QPushButton::clicked, this, &TfPiconConverter::BprevClick);
    connect(ui_->Bnext, &QPushButton::clicked, this, &TfPiconConverter::BnextClick);
    connect(ui_->CB_AllPicon, &QCheckBox::clicked, this, &TfPiconConverter::CB_AllPiconClick);
    // Proportions are kept in bringing a picture to 204 x 126, so only while that is asked.
    connect(ui_->CB_Convert, &QCheckBox::toggled, ui_->KeepAspectBox, &QWidget::setEnabled);
    connect(ui_->bFind, &QPushButton::clicked, this, &TfPiconConverter::bFindClick);
    connect(ui_->bFnext, &QPushButton::clicked, this, &TfPiconConverter::bFindClick);
    connect(ui_->bFprev, &QPushButton::clicked, this, &TfPiconConverter::bFprevClick);
    // Return in the search field searches, as a click on "Поиск" does.
    connect(ui_->EfCh, &QLineEdit::returnPressed, this, &TfPiconConverter::bFindClick);
    // A picture file dropped onto the picture box is a hand pick for the shown channel.
    auto* drops = new PictureDropTarget(ui_->IPicon);
    connect(drops, &PictureDropTarget::Dropped, this,
            [this](const QString& path) { DropPicon(tables_.CurChanel, path); });
    connect(drops, &PictureDropTarget::Refused, this, [this] { SetStatus(Q(kDropRefusedStatus)); });
}

void TfPiconConverter::StartWorker() {
    worker_ = new CommandWorker(tables_);
    worker_->moveToThread(&workerThread_);
    connect(&workerThread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &CommandWorker::Status, this,
            [this](const QString& text) { SetStatus(text); });
    connect(worker_, &CommandWorker::ParseDone, this, [this](const QString& error) {
        SetBusy(false);
        RefreshOverviewWindow();  // an open overview window shows the new parse
        ShowMissingLists();       // the user may have put the lists there meanwhile
        if (!error.isEmpty()) {
            ErrorBox(error);
        } else if (const std::string skipped = SkippedChoicesMessage(tables_); !skipped.empty()) {
            // A pick the user made by hand that no longer applies is said, not only listed at
            // the end of report 5.
            ShowMessage(this, QMessageBox::Warning, Q(skipped));
        }
    });
    connect(worker_, &CommandWorker::ExportWaiting, this, [this](const QString& text) {
        if (progress_) progress_->setLabelText(text);
    });
    connect(worker_, &CommandWorker::ExportProgress, this, [this](int done, int total) {
        if (!progress_) return;
        if (progress_->labelText() != kExportingText) progress_->setLabelText(kExportingText);
        progress_->setMaximum(total);
        progress_->setValue(done);
    });
    connect(worker_, &CommandWorker::ExportDone, this, &TfPiconConverter::ExportFinished);
    workerThread_.start();
}

void TfPiconConverter::ExportFinished(const QString& summary, bool succeeded,
                                      const QString& error) {
    if (progress_) {
        progress_->hide();
        progress_->deleteLater();
        progress_ = nullptr;
    }
    SetBusy(false);
    if (!error.isEmpty()) {
        ErrorBox(error);
        return;
    }
    // A long list of skipped pictures goes into the details, the box stays small.
    // Where the files went, first, as a long list goes into the details.
    const QStringList lines = summary.split(QLatin1Char('\n'));
    const QString place = Q(ExportFolderLine(tables_.BaseDir));
    ShowMessage(this, succeeded ? QMessageBox::NoIcon : QMessageBox::Warning,
                (QStringList{lines.first(), place} + lines.mid(1)).join(QLatin1Char('\n')));
}

void TfPiconConverter::SetUpOverview() {
    overview_ = new OverviewPage(tables_,
                                 {ui_->OverviewFilterBox, ui_->OverviewSearchEdit,
                                  ui_->OverviewGridView, ui_->OverviewCount},
                                 this);
    connect(ui_->OverviewWindowButton, &QPushButton::clicked, this,
            [this] { overview_->ShowWindow(this); });
    // The window's pictures follow the settings as the page's do when it is opened again.
    for (QCheckBox* box : std::initializer_list<QCheckBox*>{ui_->CB_Convert, ui_->KeepAspectBox})
        connect(box, &QCheckBox::toggled, this, &TfPiconConverter::RefreshOverviewWindow);
    connect(ui_->BackgroundBox, &QComboBox::currentIndexChanged, this,
            &TfPiconConverter::RefreshOverviewWindow);
    connect(overview_, &OverviewPage::OpenChannel, this, &TfPiconConverter::OpenChannel);
    connect(overview_, &OverviewPage::PickPicon, this, [this](int32_t channel) {
        // The browser's own command, on the channel of the cell.
        tables_.CurChanel = channel;
        PickPicon();
        overview_->ChannelChanged(channel);
    });
    connect(overview_, &OverviewPage::RemovePicon, this, [this](int32_t channel) {
        tables_.CurChanel = channel;
        RemovePicon();  // tells the grid itself
    });
    connect(overview_, &OverviewPage::DropPicon, this, &TfPiconConverter::DropPicon);
    connect(overview_, &OverviewPage::SelectionMoved, this, [this](int32_t next) {
        const QString moved = Q(SelectedNextText(tables_.ChanelList[static_cast<size_t>(next)]));
        SetStatus(statusPanel_->text() + QStringLiteral(". ") + moved,
                  Q(HandChoiceNote(tables_, tables_.CurChanel)));
    });
    connect(overview_, &OverviewPage::DropRefused, this,
            [this] { SetStatus(Q(kDropRefusedStatus)); });
    // Accepting a suggestion is the hand pick a dropped file makes, saved in the choices file.
    connect(overview_, &OverviewPage::AcceptSuggestion, this, &TfPiconConverter::DropPicon);
    connect(overview_, &OverviewPage::ReturnAutomatic, this, [this](int32_t channel) {
        tables_.CurChanel = channel;
        ReturnAutomatic();
    });
}

TfPiconConverter::~TfPiconConverter() {
    // A command still running finishes (an export stops at its next picon) before the
    // tables it works on go away.
    if (worker_) worker_->SetExportCancelled(true);
    // quit() ends the event loop only once the running slot has returned, and wait() blocks until
    // the thread is over. Parse does not look at the cancel flag, so closing the window during a
    // parse waits for it to finish.
    workerThread_.quit();
    workerThread_.wait();
}

// BaseDir is set first because the picture dialog and the folder field are both filled from it.
void TfPiconConverter::FormCreate() {
    tables_.Parsed = false;
    tables_.BaseDir = WorkingFolder(std::nullopt);
    OD = CreatePictureDialog(this, QtPath(tables_.BaseDir));
    ShowWorkingFolder();
    // The window opens in the middle of the screen.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                    QGuiApplication::primaryScreen()->availableGeometry()));
    ShowPage(0);
}

void TfPiconConverter::ShowWorkingFolder() {
    const QString folder = QtPath(tables_.BaseDir);
    ui_->WorkingFolderEdit->setText(folder);
    ui_->WorkingFolderEdit->setToolTip(folder);  // the whole path, however long
    ui_->WorkingFolderEdit->setCursorPosition(0);
    ShowMissingLists();
}

void TfPiconConverter::ShowMissingLists() {
    std::string paths;
    const std::string text = MissingListsText(tables_.BaseDir, &paths);
    ui_->FolderLists->setText(Q(text));
    ui_->FolderLists->setToolTip(Q(paths));
}

void TfPiconConverter::ChooseWorkingFolder() {
    // Qt's own dialog, in the language of the rest of the window.
    QFileDialog dialog(this, QStringLiteral("Выбор рабочей папки"), QtPath(tables_.BaseDir));
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    SpeakRussian(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    UseWorkingFolder(CorePath(dialog.selectedFiles().constFirst()));
}

// Must not run while a command is working on the tables, since they are changed here in the GUI
// thread; SetBusy disables B_BaseDir for that reason.
void TfPiconConverter::UseWorkingFolder(const std::string& folder) {
    overview_->Release();  // the grid lets go of the tables before they are emptied
    const std::string status = RebaseWorkingFolder(tables_, folder);
    // What showed the old folder's tables shows nothing, as after a start.
    ui_->Memo1->clear();
    ui_->IPicon->clear();
    ui_->IPicon->setToolTip(QString());
    for (QLabel* panel : {ui_->P_Sat, ui_->P_Prov, ui_->P_Chanel, ui_->P_ChP, ui_->P_sid,
                          ui_->P_tiD, ui_->P_ONID, ui_->p_picName})
        panel->clear();
    OD->setDirectory(QtPath(tables_.BaseDir));
    ShowWorkingFolder();
    // BaseDir is remembered, not the argument, so the stored folder is the one the tables hold
    // after the change.
    RememberFolder(tables_.BaseDir);
    SetStatus(Q(status));
}

// Changes the page without the work of PControlChange. setCurrentIndex emits currentChanged before
// it returns, and the handler leaves at once while programSwitch_ is set. A caller that needs the
// page filled does it itself, as OpenChannel does.
void TfPiconConverter::ShowPage(int index) {
    programSwitch_ = true;
    ui_->PControl->setCurrentIndex(index);
    programSwitch_ = false;
}

void TfPiconConverter::SetStatus(const QString& text, const QString& note) {
    statusPanel_->setText(text);
    // The whole text however narrow the fixed window, and what a short line leaves out.
    statusPanel_->setToolTip(note.isEmpty() ? text : text + QLatin1Char('\n') + note);
    // A pick in the overview's own window is said where it was made too.
    if (overview_) overview_->ShowStatus(text, statusPanel_->toolTip());
}

void TfPiconConverter::Message(std::string_view text) {
    // The messages break their lines with a bare carriage return, which Qt would draw as a
    // blank.
    ShowMessage(this, QMessageBox::NoIcon, Q(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void TfPiconConverter::ErrorBox(const QString& text) {
    ShowMessage(this, QMessageBox::Critical, text);
}

void TfPiconConverter::SetBusy(bool busy) {
    busy_ = busy;
    if (overview_) overview_->SetWindowEnabled(!busy);
    ui_->Button1->setEnabled(!busy);
    ui_->ChooseFolderButton->setEnabled(
        !busy);  // the running command works on this folder's tables
    for (QPushButton* b : {ui_->Button3, ui_->Button4, ui_->Button5, ui_->Button6, ui_->Button7,
                           ui_->HowChannelsGotPiconsButton})
        b->setEnabled(!busy);
    ui_->TabSheet2->setEnabled(!busy);  // the browser's controls and Button8
    ui_->OverviewTab->setEnabled(!busy);
    if (!busy || ui_->PControl->currentIndex() != kOverviewPage)
        ui_->PControl->setTabEnabled(kOverviewPage, !busy);
    // Disabling the page on show would send the user to another page; an export started
    // there keeps it, and its modal progress dialog holds the tabs meanwhile.
    if (!busy || ui_->PControl->currentIndex() != kPiconPage)
        ui_->PControl->setTabEnabled(kPiconPage, !busy);
}

PictureLook TfPiconConverter::OverviewLook() const { return ExportSettings().look; }

void TfPiconConverter::RefreshOverviewWindow() {
    if (busy_ || !overview_->WindowShown() || PiconPageRefused(tables_)) return;
    overview_->Open(OverviewLook());
}

void TfPiconConverter::PControlChange(int index) {
    if (programSwitch_) return;
    if ((index == kPiconPage || index == kOverviewPage) && PiconPageRefused(tables_)) {
        ShowPage(kParsePage);
        Message(kNotParsedMessage);
        return;
    }
    if (index == kSettingsPage) ShowMissingLists();
    if (index == kPiconPage) ShowChanel(StepMode::Show);
    if (index == kOverviewPage) {
        overview_->Open(OverviewLook());
        // No channel is shown here: the count line, without the picon page's channel number.
        SetStatus(Q(CountLine(tables_)));
    }
}

void TfPiconConverter::Parse() {
    overview_->Release();  // the worker rebuilds the tables the grid reads
    SetBusy(true);
    // Read here and captured by value, because the worker's thread must not touch widgets.
    const QString priority = ui_->ComboBox1->currentText();
    // With worker_ as the context the lambda runs in the worker's thread, and the queued call
    // returns at once. The end of the command is seen in the ParseDone handler, not after this
    // line.
    QMetaObject::invokeMethod(
        worker_, [w = worker_, priority] { w->Parse(priority); }, Qt::QueuedConnection);
}

void TfPiconConverter::ReportClick(uint8_t report) {
    const ReportPress press = PressReportButton(tables_, report);
    if (press.refused) {
        Message(kNotParsedMessage);
        return;
    }
    // The lines go under the text Memo1 already shows; nothing is cleared between reports.
    for (const std::string& line : press.lines) ui_->Memo1->appendPlainText(Q(line));
}

ExportOptions TfPiconConverter::ExportSettings() const {
    ExportOptions options;
    options.look = ChosenLook(ui_->CB_Convert->isChecked(), ui_->KeepAspectBox->isChecked(),
                              BackgroundOfItem(ui_->BackgroundBox->currentIndex()));
    return options;
}

void TfPiconConverter::ExportPicons() {
    SetBusy(true);
    progress_ = new QProgressDialog(kExportingText, QStringLiteral("Отмена"), 0, 0, this);
    progress_->setObjectName(QStringLiteral("ExportProgress"));
    progress_->setWindowTitle(ProgramTitle());
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setMinimumDuration(0);
    connect(progress_, &QProgressDialog::canceled, this,
            [w = worker_] { w->SetExportCancelled(true); });
    progress_->show();
    worker_->SetExportCancelled(false);
    const ExportOptions options = ExportSettings();
    QMetaObject::invokeMethod(
        worker_, [w = worker_, options] { w->Export(options); }, Qt::QueuedConnection);
}

// On failure the user is told and IPicon keeps what it showed. PickPicon counts on this: an
// unreadable file leaves both the old picture and the tables as they were.
bool TfPiconConverter::LoadPicture(const std::string& path) {
    QString error;
    const QImage image = ReadPicture(QtPath(path), &error);
    if (image.isNull()) {
        ErrorBox(error);
        return false;
    }
    ui_->IPicon->setPixmap(QPixmap::fromImage(image));
    return true;
}

// StepChanel picks the channel from the mode and the CB_AllPicon box. A negative result means
// there is none to show, and the page then stays as it was.
void TfPiconConverter::ShowChanel(StepMode mode) {
    const int32_t index = StepChanel(tables_, mode, ui_->CB_AllPicon->isChecked());
    if (index < 0) {
        Message(kNoChannelMessage);
        return;
    }
    ShowChannelAt(index);
}

void TfPiconConverter::OpenChannel(int32_t index) {
    // Opened from the overview's own window too: the picon page comes to the front.
    raise();
    activateWindow();
    tables_.CurChanel = index;
    ShowPage(kPiconPage);
    ShowChannelAt(index);
}

// index must be a valid position in ChanelList, as it is used below without a check. ShowChanel
// turns negative values away beforehand.
void TfPiconConverter::ShowChannelAt(int32_t index) {
    // The channel's texts first, so that a picture that fails to load leaves the new channel
    // on show without a picture, never its number over the last channel's fields.
    const BrowserPanels panels = BrowserPanelTexts(tables_, index);
    SetStatus(Q(panels.status));
    ui_->P_Sat->setText(Q(panels.satellite));
    ui_->P_Prov->setText(Q(panels.provider));
    ui_->P_Chanel->setText(Q(panels.channel));
    ui_->P_ChP->setText(Q(panels.frequency));
    ui_->P_sid->setText(Q(panels.sid));
    ui_->P_tiD->setText(Q(panels.tsid));
    ui_->P_ONID->setText(Q(panels.onid));
    ui_->p_picName->setText(Q(panels.piconName));
    ui_->IPicon->setToolTip(Q(panels.toolTip));
    ui_->IPicon->clear();
    const std::string& picon = tables_.ChanelList[static_cast<size_t>(index)].PiconFile;
    // A channel without a picture keeps the label just cleared. The result is not needed, because
    // LoadPicture reports its own errors and the texts are already in place.
    if (!picon.empty()) LoadPicture(picon);
}

void TfPiconConverter::Search(StepMode mode) {
    // Built anew from the field on each search, so an edit made between two presses takes effect
    // at the next one.
    tables_.SearchText = MakeSearchText(ui_->EfCh->text().toStdString());
    if (tables_.SearchText.empty()) {
        Message(kEnterNameMessage);
        return;
    }
    ShowChanel(mode);
}

void TfPiconConverter::PickPicon() {
    const int32_t k = tables_.CurChanel;
    if (k < 0 || static_cast<size_t>(k) >= tables_.ChanelList.size()) {
        Message(kNoChannelMessage);
        return;
    }
    PreparePictureDialog(OD, Q(tables_.ChanelList[static_cast<size_t>(k)].Name));
    if (OD->exec() != QDialog::Accepted) return;
    const QStringList files = OD->selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return;
    PickPiconFile(CorePath(files.first()));
}

void TfPiconConverter::DropPicon(int32_t channel, const QString& path) {
    if (channel < 0 || static_cast<size_t>(channel) >= tables_.ChanelList.size()) {
        Message(kNoChannelMessage);
        return;
    }
    tables_.CurChanel = channel;
    PickPiconFile(CorePath(path));
    overview_->ChannelChanged(channel);
}

void TfPiconConverter::PickPiconFile(const std::string& path) {
    const int32_t k = tables_.CurChanel;
    if (!LoadPicture(path)) return;
    // A picture from elsewhere is kept in the working folder, so the choice outlives it.
    const HandPickResult pick = PickPictureByHand(tables_, path);
    if (!pick.picked) {
        ShowChannelAt(k);  // the channel's own picture again, not the one refused
    } else {
        ShowHandChoice(k);
    }
    if (!pick.error.empty()) ErrorBox(Q(pick.error));
}

void TfPiconConverter::ShowHandChoice(int32_t k) {
    const TChanel& channel = tables_.ChanelList[static_cast<size_t>(k)];
    ui_->IPicon->clear();
    if (!channel.PiconFile.empty()) LoadPicture(channel.PiconFile);
    ui_->IPicon->setToolTip(Q(PiconToolTip(channel)));
    // The decision went to every channel of the file on the receiver, and the line says so.
    SetStatus(Q(HandChoiceStatus(tables_, k)), Q(HandChoiceNote(tables_, k)));
    if (overview_) {
        for (size_t i : ChannelsOfReceiverFile(tables_, static_cast<size_t>(k)))
            overview_->ChannelChanged(static_cast<int32_t>(i));
    }
}

void TfPiconConverter::RemovePicon() { DecideByHand(RemovePiconByHand); }

void TfPiconConverter::ReturnAutomatic() { DecideByHand(ReturnAutomaticPicon); }

void TfPiconConverter::DecideByHand(std::string (*decide)(ParseTables&, bool*)) {
    const int32_t k = tables_.CurChanel;
    bool done = false;
    const std::string error = decide(tables_, &done);
    if (!done) {
        Message(kNoChannelMessage);
        return;
    }
    ShowHandChoice(k);
    if (!error.empty()) ErrorBox(Q(error));
}

void TfPiconConverter::CopyPiconName() {
    // Taken from the label, so what is copied is the name on show, without the blanks around it.
    const std::string name = Trim(ui_->p_picName->text().toStdString());
    QGuiApplication::clipboard()->setText(Q(name));
}

}  // namespace picon
