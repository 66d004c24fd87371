#pragma once
// The page "Обзор": every channel of the last parse in a grid of cells, each the picon as the
// receiver shows it, the channel's name and a mark for how it got its picon.

#include <QObject>
#include <cstdint>

#include "app/overview_delegate.h"
#include "app/overview_grid.h"
#include "app/overview_model.h"
#include "app/thumbnail_loader.h"
#include "tables/parse_tables.h"

class QComboBox;
class QLineEdit;
class QListView;

namespace picon {

// Wires the page's controls: the filter box, the search field, and the grid with its menu;
// holds the model and the thumbnails every grid of the overview shares.
class OverviewPage : public QObject {
    Q_OBJECT
public:
    OverviewPage(const ParseTables& tables, QComboBox* filter, QLineEdit* search, QListView* view,
                 QObject* parent);

    OverviewModel* Model() { return model_; }
    ThumbnailLoader* Loader() { return loader_; }
    // The page was opened: the grid shows the tables as they are now, the pictures made as
    // the export would make them with these settings.
    void Open(const PictureLook& look);
    // A parse is about to rebuild the tables: the grid lets go of them until Open.
    void Release();
    void ChannelChanged(int32_t channel) { model_->ChannelChanged(channel); }

signals:
    void OpenChannel(int32_t channel);
    void PickPicon(int32_t channel);
    void RemovePicon(int32_t channel);

private:
    // Shows the shared model in `view`, its commands reaching the page's signals.
    OverviewGrid* AddGrid(QListView* view);
    void ApplyFilter();

    const ParseTables& tables_;
    QComboBox* filter_;
    QLineEdit* search_;
    ThumbnailLoader* loader_;
    OverviewModel* model_;
    OverviewGrid* grid_;
    bool stale_ = true;
};

}  // namespace picon
