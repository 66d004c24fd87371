/*
 * Sets up a list view as the grid of channel cells and turns double clicks, Enter, menu choices
 * and dropped files into signals that carry a channel number. It reads the tables but leaves
 * changing them to whoever receives the signals. Rows and channel numbers are separate things, so
 * each crossing goes through the model's ChannelAt or RowOf. The context menu is built once;
 * ShowMenu fits its entries to the clicked cell and stores the channel in the menu before it
 * opens, and the actions read it from there.
 */
#include "app/overview_grid.h"

#include <QAction>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QScrollBar>

#include "app/core_paths.h"
#include "app/overview_delegate.h"
#include "app/overview_model.h"
#include "app/picture_drop.h"
#include "app/qt_text.h"
#include "app/thumbnail_loader.h"
#include "commands/browser.h"
#include "commands/overview.h"

namespace picon {

OverviewGrid::OverviewGrid(const ParseTables& tables, OverviewModel* model, ThumbnailLoader* loader,
                           QListView* view, QObject* parent)
    : QObject(parent), model_(model), loader_(loader), view_(view), tables_(tables) {
    SetUpView(tables);
    BuildMenu();
}

void OverviewGrid::SetUpView(const ParseTables& tables) {
    const QSize cell = OverviewDelegate::CellSize();
    view_->setViewMode(QListView::IconMode);
    view_->setMovement(QListView::Static);
    view_->setResizeMode(QListView::Adjust);
    view_->setWrapping(true);
    view_->setFlow(QListView::LeftToRight);
    view_->setUniformItemSizes(true);  // 10,000 cells laid out without asking each one
    view_->setGridSize(cell);
    view_->setSpacing(0);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A third of the 94-pixel cell, so one scroll step moves 31 pixels.
    view_->verticalScrollBar()->setSingleStep(cell.height() / 3);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without this policy the view would not emit customContextMenuRequested, the signal BuildMenu
    // ties to ShowMenu.
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setModel(model_);
    view_->setItemDelegate(new OverviewDelegate(tables, loader_, view_));

    // Any arrival redraws the whole viewport, and the delegate then finds the new thumbnail by its
    // path. The viewport is the context object, so the connection ends with it.
    connect(loader_, &ThumbnailLoader::Ready, view_->viewport(),
            [this] { view_->viewport()->update(); });
    // Cells scrolled away need no picture any more; those in view ask again as they paint.
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, loader_,
            &ThumbnailLoader::DropQueued);
    connect(view_, &QAbstractItemView::doubleClicked, this, &OverviewGrid::Open);
    // The filter sees keys before the view does, which lets Enter open a channel.
    view_->installEventFilter(this);
    // A picture file dropped onto a cell picks it for the cell's channel.
    const auto channelAt = [this](QPoint pos) {
        // Off the cells indexAt gives an invalid index, whose row is -1; callers take a negative
        // channel to mean no cell.
        return model_->ChannelAt(view_->indexAt(pos).row());
    };
    auto* drops = new PictureDropTarget(view_->viewport(), [this, channelAt](QPoint pos) {
        const bool onCell = channelAt(pos) >= 0;
        if (onCell) view_->setCurrentIndex(view_->indexAt(pos));  // the cell it goes to
        return onCell;
    });
    connect(drops, &PictureDropTarget::Refused, this, &OverviewGrid::DropRefused);
    connect(drops, &PictureDropTarget::Dropped, this,
            [this, channelAt](const QString& path, QPoint pos) {
                // The signal brings only a path and a point, so the channel is looked up afresh,
                // and a point off the cells emits nothing.
                const int32_t channel = channelAt(pos);
                if (channel >= 0) emit DropPicon(channel, path);
            });
}

bool OverviewGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key and Enter the keypad's. Returning true keeps the view from
        // handling the key as well; without a current cell it passes on as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && view_->currentIndex().isValid()) {
            Open(view_->currentIndex());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void OverviewGrid::BuildMenu() {
    menu_ = new QMenu(view_);
    menu_->setObjectName(QStringLiteral("OverviewMenu"));
    pick_ = menu_->addAction(QStringLiteral("Выбрать Пикон"));
    pick_->setObjectName(QStringLiteral("OverviewPick"));
    remove_ = menu_->addAction(Q(kRemovePiconAction));
    remove_->setObjectName(QStringLiteral("OverviewRemove"));
    automatic_ = menu_->addAction(Q(kReturnAutomaticAction));
    automatic_->setObjectName(QStringLiteral("OverviewAutomatic"));
    connect(view_, &QWidget::customContextMenuRequested, this, &OverviewGrid::ShowMenu);
    // Read when an action fires, not when it is connected: the connections are made once, while
    // the channel changes with each opening.
    const auto channel = [this] {
        return static_cast<int32_t>(menu_->property("channel").toInt());
    };
    connect(pick_, &QAction::triggered, this, [this, channel] { emit PickPicon(channel()); });
    connect(remove_, &QAction::triggered, this, [this, channel] { emit RemovePicon(channel()); });
    connect(automatic_, &QAction::triggered, this,
            [this, channel] { emit ReturnAutomatic(channel()); });
    // Last in the fixed part of the menu, so suggestions added later land below it.
    offersStart_ = menu_->addSeparator();
}

// Appends one action per offered suggestion, the first worded differently from the rest. The menu
// owns the actions; the returned list lets the caller delete them before the next filling. Object
// names count from 1, so the prefix "OverviewSuggestion" gives "OverviewSuggestion1" first.
std::vector<QAction*> AddSuggestionActions(QMenu* menu, const TChanel& channel,
                                           const QString& namePrefix,
                                           const std::function<void(const QString&)>& accept) {
    std::vector<QAction*> actions;
    const std::span<const TNameSuggestion> offered = OfferedSuggestions(channel);
    for (size_t i = 0; i < offered.size(); ++i) {
        QAction* action = menu->addAction(
            Q(i == 0 ? AcceptSuggestionAction(offered[i]) : OtherSuggestionAction(offered[i])));
        action->setObjectName(namePrefix + QString::number(i + 1));
        const QString path = QtPath(offered[i].FileName);
        // The picon and why it is offered.
        action->setToolTip(
            offered[i].Reason.empty() ? path : path + QLatin1Char('\n') + Q(offered[i].Reason));
        // Path and callback are captured by value, so the action does not depend on the channel's
        // suggestion list staying as it was.
        QObject::connect(action, &QAction::triggered, menu, [accept, path] { accept(path); });
        actions.push_back(action);
    }
    // QMenu does not show its actions' tooltips by default.
    menu->setToolTipsVisible(true);
    return actions;
}

void OverviewGrid::OfferSuggestions(int32_t channel) {
    // Deleting an action also takes it out of the menu, so the last cell's suggestions do not pile
    // up. The channel must be a valid index into ChanelList; ShowMenu turns negative ones away
    // first.
    for (QAction* action : offers_) delete action;
    offers_ = AddSuggestionActions(menu_, tables_.ChanelList[static_cast<size_t>(channel)],
                                   QStringLiteral("OverviewSuggestion"),
                                   [this, channel](const QString& path) {
                                       emit AcceptSuggestion(channel, path);
                                       // Comes after the signal, so that directly connected slots
                                       // have already run and the row is looked up in the model as
                                       // they left it.
                                       KeepSelection(channel);
                                   });
    offersStart_->setVisible(!offers_.empty());
}

// Selects the channel's cell again after a change. If the channel no longer has a row, the view's
// current cell is taken instead and SelectionMoved names its channel; with no current cell either,
// the selection is cleared and nothing is emitted.
void OverviewGrid::KeepSelection(int32_t channel) {
    const int row = model_->RowOf(channel);
    const QModelIndex kept = row >= 0 ? model_->index(row) : view_->currentIndex();
    if (!kept.isValid()) {
        view_->clearSelection();
        return;
    }
    view_->setCurrentIndex(kept);  // selected, not only current, as a click leaves it
    view_->scrollTo(kept);
    if (row < 0) emit SelectionMoved(model_->ChannelAt(kept.row()));
}

void OverviewGrid::ShowMenu(const QPoint& pos) {
    const QModelIndex index = view_->indexAt(pos);
    const int32_t channel = model_->ChannelAt(index.row());
    if (channel < 0) return;
    view_->setCurrentIndex(index);
    remove_->setEnabled(!index.data(OverviewModel::PiconRole).toString().isEmpty());
    // Only a decision made by hand can be taken back.
    const PiconRule rule = tables_.ChanelList[static_cast<size_t>(channel)].How.Rule;
    automatic_->setEnabled(rule == PiconRule::Hand || rule == PiconRule::Removed);
    OfferSuggestions(channel);
    // popup returns at once, and the choice comes later through triggered, so the channel has to
    // be stored first. The position is in the viewport's coordinates, hence its mapToGlobal.
    menu_->setProperty("channel", channel);
    menu_->popup(view_->viewport()->mapToGlobal(pos));
}

// Shared by double click and Enter; an index without a channel is ignored.
void OverviewGrid::Open(const QModelIndex& index) {
    const int32_t channel = model_->ChannelAt(index.row());
    if (channel >= 0) emit OpenChannel(channel);
}

// Redraws the cells in view from the model's present data, leaving rows and selection alone.
void OverviewGrid::Repaint() { view_->viewport()->update(); }

}  // namespace picon
