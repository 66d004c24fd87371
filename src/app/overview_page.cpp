/*
 * Keeps the views of the overview in step over one shared model and one thumbnail loader. A change
 * in one view's filter or search is copied to the others by FollowControls, then ApplyFilter hands
 * it to the model, whose row signals bring the new counts back through ShowCounts. Commands given
 * on a grid are passed on as the page's own signals. Release must come before the tables are
 * rebuilt; the next Open then reads them afresh, while an Open without a Release only filters and
 * repaints.
 */
#include "app/overview_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <algorithm>

#include "app/overview_window.h"
#include "app/qt_text.h"
#include "commands/overview.h"

namespace picon {

OverviewPage::OverviewPage(const ParseTables& tables, const OverviewControls& page, QObject* parent)
    : QObject(parent), tables_(tables) {
    loader_ = new ThumbnailLoader(OverviewDelegate::ThumbnailSize(), this);
    model_ = new OverviewModel(tables, loader_, this);
    // These three signals cover every change of the row count; a cell that merely changes its
    // contents leaves the counts as they are.
    connect(model_, &QAbstractItemModel::modelReset, this, &OverviewPage::ShowCounts);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &OverviewPage::ShowCounts);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &OverviewPage::ShowCounts);
    AddView(page);
}

void OverviewPage::AddView(const OverviewControls& controls) {
    {
        // A new view shows the filter and the text the others show.
        const QSignalBlocker blockFilter(controls.filter);
        const QSignalBlocker blockSearch(controls.search);
        // ApplyFilter casts the item's index to OverviewFilter, so the names must stand in the
        // order of that enum.
        for (const std::string_view name : kOverviewFilterNames) controls.filter->addItem(Q(name));
        if (!views_.empty()) {
            controls.filter->setCurrentIndex(views_.front().filter->currentIndex());
            controls.search->setText(views_.front().search->text());
        }
    }
    controls.search->setPlaceholderText(Q(kOverviewSearchHint));
    if (controls.satellite) {
        // Goes straight to ApplyFilter, as FollowControls copies only the filter and the text
        // between views.
        connect(controls.satellite, &QComboBox::currentIndexChanged, this,
                &OverviewPage::ApplyFilter);
    }
    views_.push_back(controls);

    auto* grid = new OverviewGrid(tables_, model_, loader_, controls.grid, this);
    connect(grid, &OverviewGrid::OpenChannel, this, &OverviewPage::OpenChannel);
    connect(grid, &OverviewGrid::PickPicon, this, &OverviewPage::PickPicon);
    connect(grid, &OverviewGrid::RemovePicon, this, &OverviewPage::RemovePicon);
    connect(grid, &OverviewGrid::DropPicon, this, &OverviewPage::DropPicon);
    connect(grid, &OverviewGrid::DropRefused, this, &OverviewPage::DropRefused);
    connect(grid, &OverviewGrid::ReturnAutomatic, this, &OverviewPage::ReturnAutomatic);
    connect(grid, &OverviewGrid::AcceptSuggestion, this, &OverviewPage::AcceptSuggestion);
    connect(grid, &OverviewGrid::SelectionMoved, this, &OverviewPage::SelectionMoved);
    grids_.push_back(grid);

    // The controls are captured by value: the reference may be to a temporary, as in ShowWindow,
    // and views_ may move its elements when it grows.
    connect(controls.filter, &QComboBox::currentIndexChanged, this,
            [this, controls] { FollowControls(controls); });
    connect(controls.search, &QLineEdit::textChanged, this,
            [this, controls] { FollowControls(controls); });
    ShowCounts();
}

void OverviewPage::FollowControls(const OverviewControls& changed) {
    // The other views' own signals stay on, or their fields' clear buttons would not follow
    // the text; their echo back here is ignored.
    if (following_) return;
    // Setting another view's control emits its signal at once and re-enters this method, which
    // then returns early. The model is thus filtered once, after all the views agree.
    following_ = true;
    for (const OverviewControls& view : views_) {
        if (view.filter == changed.filter) continue;
        view.filter->setCurrentIndex(changed.filter->currentIndex());
        if (view.search->text() != changed.search->text())
            view.search->setText(changed.search->text());
    }
    following_ = false;
    ApplyFilter();
}

void OverviewPage::ApplyFilter() {
    // Any view would do for the filter and text, since they agree; the first is the page's own,
    // added in the constructor.
    const OverviewControls& view = views_.front();
    const int item = std::max(view.filter->currentIndex(), 0);
    QString satellite;
    for (const OverviewControls& each : views_) {
        // Item 0 stands for all satellites and leaves the name empty, as does an empty box with
        // its index of -1.
        if (each.satellite && each.satellite->currentIndex() > 0)
            satellite = each.satellite->currentText();
    }
    model_->SetFilter(static_cast<OverviewFilter>(item), view.search->text(), satellite);
}

void OverviewPage::FillSatellites() {
    for (const OverviewControls& view : views_) {
        if (!view.satellite) continue;
        // Clearing and refilling would otherwise run ApplyFilter on half-filled boxes. The model
        // therefore does not hear of a choice that vanished, and a caller that may lose one calls
        // ApplyFilter afterwards.
        const QSignalBlocker block(view.satellite);
        const QString chosen =
            view.satellite->currentIndex() > 0 ? view.satellite->currentText() : QString();
        view.satellite->clear();
        view.satellite->addItem(Q(kAllSatellites));
        if (model_->Readable()) {
            for (const std::string& place : SatellitePlaces(tables_))
                view.satellite->addItem(Q(place));
        }
        // A satellite that is gone is not found, and the -1 is raised to 0, the item for all.
        view.satellite->setCurrentIndex(std::max(view.satellite->findText(chosen), 0));
    }
}

void OverviewPage::ShowCounts() {
    // Until a parse there is nothing to count: the grid is empty because no parse was made.
    const QString text = model_->Readable()
                             ? Q(ShownCountText(static_cast<size_t>(model_->rowCount()),
                                                static_cast<size_t>(model_->ChannelCount())))
                             : Q(kOverviewParseFirst);
    for (const OverviewControls& view : views_) {
        if (view.count) view.count->setText(text);
    }
}

void OverviewPage::Open(const PictureLook& look) {
    loader_->SetLook(look);
    if (stale_) {
        stale_ = false;
        loader_->Clear();
        // Comes before FillSatellites, which lists places only while the model is readable.
        // ApplyFilter follows last, to drop a satellite the new tables no longer have.
        model_->Reload(true);
        FillSatellites();
        ApplyFilter();
        return;
    }
    // The browser may have given channels picons meanwhile.
    ApplyFilter();
    // Needed even after ApplyFilter, which sends the views nothing when the same channels pass the
    // filter, though their picons may differ.
    for (OverviewGrid* grid : grids_) grid->Repaint();
}

void OverviewPage::Release() {
    stale_ = true;
    loader_->Clear();
    model_->Reload(false);
}

void OverviewPage::ShowWindow(QWidget* owner) {
    if (!window_) {
        window_ = new OverviewWindow(owner);
        // Done once: closing only hides the window, so later calls show the same one with its
        // controls still wired.
        AddView({window_->Filter(), window_->Search(), window_->Grid(), window_->Count(),
                 window_->Satellite()});
        FillSatellites();
        ShowStatus(status_, statusTip_);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void OverviewPage::ShowStatus(const QString& text, const QString& whole) {
    // Kept even without a window, so that ShowWindow can show the latest status in a new one.
    status_ = text;
    statusTip_ = whole;
    if (!window_) return;
    window_->Status()->setText(text);
    window_->Status()->setToolTip(whole);
}

bool OverviewPage::WindowShown() const { return window_ && window_->isVisible(); }

void OverviewPage::SetWindowEnabled(bool enabled) {
    if (window_) window_->setEnabled(enabled);
}

}  // namespace picon
