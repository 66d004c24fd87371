#include "app/overview_grid.h"

#include <QAction>
#include <QDropEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QScrollBar>

#include "app/overview_delegate.h"
#include "app/overview_model.h"
#include "app/pictures.h"
#include "app/thumbnail_loader.h"
#include "commands/browser.h"

namespace picon {

namespace {

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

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
    view_->verticalScrollBar()->setSingleStep(cell.height() / 3);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setModel(model_);
    view_->setItemDelegate(new OverviewDelegate(tables, loader_, view_));

    connect(loader_, &ThumbnailLoader::Ready, view_->viewport(),
            [this] { view_->viewport()->update(); });
    // Cells scrolled away need no picture any more; those in view ask again as they paint.
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, loader_,
            &ThumbnailLoader::DropQueued);
    connect(view_, &QAbstractItemView::doubleClicked, this, &OverviewGrid::Open);
    view_->installEventFilter(this);
    view_->viewport()->setAcceptDrops(true);
    view_->viewport()->installEventFilter(this);
}

bool OverviewGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && view_->currentIndex().isValid()) {
            Open(view_->currentIndex());
            return true;
        }
    }
    if (watched == view_->viewport() && DragEvent(event)) return true;
    return QObject::eventFilter(watched, event);
}

bool OverviewGrid::DragEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter: {
            // Taken for the whole grid when it carries a picture; each move says whether a
            // cell is under it.
            auto* drag = static_cast<QDragEnterEvent*>(event);
            if (DraggedPicture(drag->mimeData()).isEmpty()) {
                drag->ignore();
            } else {
                drag->acceptProposedAction();
            }
            return true;
        }
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const QModelIndex index = view_->indexAt(drag->position().toPoint());
            if (DraggedPicture(drag->mimeData()).isEmpty() || model_->ChannelAt(index.row()) < 0) {
                drag->ignore();
            } else {
                drag->acceptProposedAction();
                view_->setCurrentIndex(index);  // the cell the drop goes to
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = DraggedPicture(drop->mimeData());
            const int32_t channel =
                model_->ChannelAt(view_->indexAt(drop->position().toPoint()).row());
            if (path.isEmpty() || channel < 0) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // The drag's source waits for the drop to end; the pick's messages come after.
            QMetaObject::invokeMethod(
                this, [this, channel, path] { emit DropPicon(channel, path); },
                Qt::QueuedConnection);
            return true;
        }
        default:
            return false;
    }
}

void OverviewGrid::BuildMenu() {
    menu_ = new QMenu(view_);
    menu_->setObjectName(QStringLiteral("PM_Overview"));
    pick_ = menu_->addAction(QStringLiteral("Выбрать Пикон"));
    pick_->setObjectName(QStringLiteral("OverviewPick"));
    remove_ = menu_->addAction(Q(kRemovePiconAction));
    remove_->setObjectName(QStringLiteral("OverviewRemove"));
    automatic_ = menu_->addAction(Q(kReturnAutomaticAction));
    automatic_->setObjectName(QStringLiteral("OverviewAutomatic"));
    connect(view_, &QWidget::customContextMenuRequested, this, &OverviewGrid::ShowMenu);
    const auto channel = [this] {
        return static_cast<int32_t>(menu_->property("channel").toInt());
    };
    connect(pick_, &QAction::triggered, this, [this, channel] { emit PickPicon(channel()); });
    connect(remove_, &QAction::triggered, this, [this, channel] { emit RemovePicon(channel()); });
    connect(automatic_, &QAction::triggered, this,
            [this, channel] { emit ReturnAutomatic(channel()); });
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
    menu_->setProperty("channel", channel);
    menu_->popup(view_->viewport()->mapToGlobal(pos));
}

void OverviewGrid::Open(const QModelIndex& index) {
    const int32_t channel = model_->ChannelAt(index.row());
    if (channel >= 0) emit OpenChannel(channel);
}

void OverviewGrid::Repaint() { view_->viewport()->update(); }

}  // namespace picon
