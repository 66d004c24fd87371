#include "app/overview_page.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <algorithm>

#include "commands/overview.h"

namespace picon {

namespace {

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

OverviewPage::OverviewPage(const ParseTables& tables, QComboBox* filter, QLineEdit* search,
                           QListView* view, QObject* parent)
    : QObject(parent), tables_(tables), filter_(filter), search_(search) {
    loader_ = new ThumbnailLoader(OverviewDelegate::ThumbnailSize(), this);
    model_ = new OverviewModel(tables, loader_, this);
    for (const std::string_view name : kOverviewFilterNames) filter_->addItem(Q(name));
    search_->setPlaceholderText(Q(kOverviewSearchHint));
    grid_ = AddGrid(view);
    connect(filter_, &QComboBox::currentIndexChanged, this, &OverviewPage::ApplyFilter);
    connect(search_, &QLineEdit::textChanged, this, &OverviewPage::ApplyFilter);
}

OverviewGrid* OverviewPage::AddGrid(QListView* view) {
    auto* grid = new OverviewGrid(tables_, model_, loader_, view, this);
    connect(grid, &OverviewGrid::OpenChannel, this, &OverviewPage::OpenChannel);
    connect(grid, &OverviewGrid::PickPicon, this, &OverviewPage::PickPicon);
    connect(grid, &OverviewGrid::RemovePicon, this, &OverviewPage::RemovePicon);
    return grid;
}

void OverviewPage::ApplyFilter() {
    const int item = std::max(filter_->currentIndex(), 0);
    model_->SetFilter(static_cast<OverviewFilter>(item), search_->text());
}

void OverviewPage::Open(const PictureLook& look) {
    loader_->SetLook(look);
    if (stale_) {
        stale_ = false;
        loader_->Clear();
        ApplyFilter();
        model_->Reload(true);
        return;
    }
    // The browser may have given channels picons meanwhile.
    ApplyFilter();
    grid_->Repaint();
}

void OverviewPage::Release() {
    stale_ = true;
    loader_->Clear();
    model_->Reload(false);
}

}  // namespace picon
