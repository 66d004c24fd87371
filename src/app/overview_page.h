#pragma once
// The page "Обзор": every channel of the last parse in a grid of cells, each the picon as the
// receiver shows it, the channel's name and a mark for how it got its picon. The same grid
// opens in a window of its own; both show the one model, so they stay in step.

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

#include "app/overview_delegate.h"
#include "app/overview_grid.h"
#include "app/overview_model.h"
#include "app/thumbnail_loader.h"
#include "tables/parse_tables.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QWidget;

namespace picon {

class OverviewWindow;

// The controls of one view of the overview: the page has a set, its window another.
struct OverviewControls {
    QComboBox* filter = nullptr;
    QLineEdit* search = nullptr;
    QListView* grid = nullptr;
    QLabel* count = nullptr;  // "Показано N из M"
    // The satellite filter: only the own window has room for it beside the others.
    QComboBox* satellite = nullptr;
};

// Wires the views' controls: the filter boxes and search fields, which show one filter and
// one text in every view, the grids with their menus, the counts and the keys; holds the
// model and the thumbnails every grid shares.
class OverviewPage : public QObject {
    Q_OBJECT
public:
    OverviewPage(const ParseTables& tables, const OverviewControls& page, QObject* parent);

    OverviewModel* Model() { return model_; }
    ThumbnailLoader* Loader() { return loader_; }
    // The page was opened: the grid shows the tables as they are now, the pictures made as
    // the export would make them with these settings.
    void Open(const PictureLook& look);
    // A parse is about to rebuild the tables: the grid lets go of them until Open.
    void Release();
    void ChannelChanged(int32_t channel) { model_->ChannelChanged(channel); }

    // Shows the overview's own window, made on first use as a window of `owner`.
    void ShowWindow(QWidget* owner);
    bool WindowShown() const;
    // The main window's status line, shown in the own window too; `whole` is its tooltip.
    void ShowStatus(const QString& text, const QString& whole);
    // While a command has the tables, the window takes no clicks, as the page does not.
    void SetWindowEnabled(bool enabled);

signals:
    void OpenChannel(int32_t channel);
    void PickPicon(int32_t channel);
    void RemovePicon(int32_t channel);
    void DropPicon(int32_t channel, const QString& path);
    void DropRefused();
    void ReturnAutomatic(int32_t channel);
    void AcceptSuggestion(int32_t channel, const QString& path);
    void SelectionMoved(int32_t next);

private:
    // Shows the shared model in a view, its commands reaching the page's signals.
    void AddView(const OverviewControls& controls);
    // One view's filter or text changed: every view shows it, and the model narrows to it.
    void FollowControls(const OverviewControls& changed);
    void ApplyFilter();
    // The satellite filter's items for the tables of now, the chosen one kept if still there.
    void FillSatellites();
    void ShowCounts();

    const ParseTables& tables_;
    ThumbnailLoader* loader_;
    OverviewModel* model_;
    std::vector<OverviewControls> views_;
    std::vector<OverviewGrid*> grids_;
    OverviewWindow* window_ = nullptr;
    bool stale_ = true;
    bool following_ = false;  // one view's change is being shown in the others
    QString status_;          // the main window's status line and its tooltip, for the window
    QString statusTip_;
};

}  // namespace picon
