#pragma once
// One grid of the overview: a list view showing the shared model's channels as cells, with
// the commands a user gives on a cell (open it, pick or remove its picon).

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "tables/parse_tables.h"

class QAction;
class QEvent;
class QListView;
class QMenu;
class QModelIndex;
class QPoint;

namespace picon {

// Adds to `menu` an item for each picon offered to the channel, the first «Принять предложение
// «file»», the others «Принять «file»», each with the file's path as its tooltip; `accept` is
// called with the file's path. The items are returned, for the caller to delete before the
// menu opens on another channel.
std::vector<QAction*> AddSuggestionActions(QMenu* menu, const TChanel& channel,
                                           const QString& namePrefix,
                                           const std::function<void(const QString&)>& accept);

class OverviewModel;
class ThumbnailLoader;

class OverviewGrid : public QObject {
    Q_OBJECT
public:
    OverviewGrid(const ParseTables& tables, OverviewModel* model, ThumbnailLoader* loader,
                 QListView* view, QObject* parent);

    QListView* View() const { return view_; }
    // Paints the cells again, e.g. when the browser may have changed channels meanwhile.
    void Repaint();

signals:
    void OpenChannel(int32_t channel);
    void PickPicon(int32_t channel);
    void RemovePicon(int32_t channel);
    void ReturnAutomatic(int32_t channel);
    // A picture file was dropped onto the channel's cell.
    void DropPicon(int32_t channel, const QString& path);
    // Files that are no hand pick were dragged onto the grid.
    void DropRefused();
    // The user accepted a picon offered to the channel: a hand pick of that file.
    void AcceptSuggestion(int32_t channel, const QString& path);
    // The accepted channel left the grid's filter; the selection went on to `next`.
    void SelectionMoved(int32_t next);

protected:
    // Return on the selected cell opens it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUpView(const ParseTables& tables);
    // The cell menu's items; each names the channel of the cell it was opened on.
    void BuildMenu();
    void ShowMenu(const QPoint& pos);
    // The menu's items for the picons offered to the channel, the first «Принять предложение».
    void OfferSuggestions(int32_t channel);
    void Open(const QModelIndex& index);
    // After a pick from the menu the selection stays on the channel, or, when it left the
    // filter, goes on to the cell now in its place, so that Return opens what is selected.
    void KeepSelection(int32_t channel);

    OverviewModel* model_;
    ThumbnailLoader* loader_;
    QListView* view_;
    QMenu* menu_ = nullptr;
    QAction* pick_ = nullptr;
    QAction* remove_ = nullptr;
    QAction* automatic_ = nullptr;
    QAction* offersStart_ = nullptr;  // the separator before the channel's suggestions
    std::vector<QAction*> offers_;    // remade for each cell the menu opens on
    const ParseTables& tables_;
};

}  // namespace picon
