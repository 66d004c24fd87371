#pragma once
#include <QMainWindow>
#include <QThread>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/thumbnail_loader.h"
#include "commands/browser.h"
#include "commands/export_command.h"
#include "tables/parse_tables.h"

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QProgressDialog;
namespace Ui {
class TfPiconConverter;
}

namespace picon {

class CommandWorker;
class OverviewPage;

// The program's one window: reads its controls, runs the commands of commands/ and shows
// the texts they return.
class TfPiconConverter : public QMainWindow {
    Q_OBJECT
public:
    explicit TfPiconConverter(QWidget* parent = nullptr);
    ~TfPiconConverter() override;

    ParseTables& Tables() { return tables_; }

public slots:
    void PControlChange(int index);
    void Button1Click() { Parse(); }
    void Button2Click() { PickPicon(); }
    void Button3Click() { ReportClick(0); }
    void Button4Click() { ReportClick(1); }
    void Button5Click() { ReportClick(2); }
    void Button6Click() { ReportClick(3); }
    void Button7Click() { ReportClick(4); }
    void Button8Click() { ExportPicons(); }
    void BprevClick() { ShowChanel(StepMode::Previous); }
    void BnextClick() { ShowChanel(StepMode::Next); }
    void CB_AllPiconClick() { ShowChanel(StepMode::Show); }
    void bFindClick() { Search(StepMode::SearchForward); }
    void bFprevClick() { Search(StepMode::SearchBackward); }
    void N1Click() { CopyPiconName(); }

public:
    // Works in `folder` from now on, as a new start there would: the tables emptied, the
    // status bar naming the folder, which is remembered for a start without one.
    void UseWorkingFolder(const std::string& folder);

private:
    // The steps of building the window, in the order the constructor takes them.
    void SetUpFonts();
    void SetCaptionFonts();
    void SetUpFrame();
    void SetUpHints();
    void SetUpMenus();
    void ConnectControls();
    void StartWorker();
    void SetUpOverview();

    void FormCreate();
    void ExportFinished(const QString& summary, bool succeeded, const QString& error);
    void Parse();
    void PickPicon();
    // The hand pick's checks, messages and saving, whichever way the file was chosen.
    void PickPiconFile(const std::string& path);
    // A picture file dropped onto the picture box or a cell of the overview.
    void DropPicon(int32_t channel, const QString& path);
    void RemovePicon();
    void ReturnAutomatic();
    // A removal or an undo of the current channel's hand decision, shown and its error said.
    void DecideByHand(std::string (*decide)(ParseTables&, bool*));
    // The picon page, the status line and the overview after a hand decision on channel k.
    void ShowHandChoice(int32_t k);
    void ExportPicons();
    ExportOptions ExportSettings() const;
    // The overview's pictures as the export would make them with the settings of now.
    PictureLook OverviewLook() const;
    // An open overview window follows a new parse and changed settings.
    void RefreshOverviewWindow();
    void CopyPiconName();
    void ChooseWorkingFolder();
    void ShowWorkingFolder();
    // The folder row's word on the receiver's lists the working folder lacks.
    void ShowMissingLists();
    void ShowChanel(StepMode mode);
    void ShowChannelAt(int32_t index);
    void OpenChannel(int32_t index);
    void Search(StepMode mode);
    void ReportClick(uint8_t report);
    bool LoadPicture(const std::string& path);
    void SetBusy(bool busy);
    void ShowPage(int index);
    void SetStatus(const QString& text, const QString& note = {});
    void Message(std::string_view text);
    void ErrorBox(const QString& text);

    std::unique_ptr<Ui::TfPiconConverter> ui_;
    ParseTables tables_;
    QFileDialog* OD = nullptr;
    QMenu* PM_PN = nullptr;
    QAction* N1 = nullptr;
    QMenu* pictureMenu_ = nullptr;  // the picture box's menu
    QAction* removePicon_ = nullptr;
    QAction* returnAutomatic_ = nullptr;  // gives the channel back what the rules give
    QAction* offersStart_ = nullptr;      // the separator before the channel's suggestions
    std::vector<QAction*> offers_;        // remade each time the menu opens
    QLabel* statusPanel_ = nullptr;
    QProgressDialog* progress_ = nullptr;
    QThread workerThread_;
    CommandWorker* worker_ = nullptr;
    OverviewPage* overview_ = nullptr;
    bool programSwitch_ = false;
    bool busy_ = false;  // a command has the tables
};

}  // namespace picon
