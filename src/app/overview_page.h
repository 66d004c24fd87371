#pragma once
// The page "Обзор": every channel of the last parse in a grid of cells, each the picon as the
// receiver shows it, the channel's name and a mark for how it got its picon.

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QSet>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <cstdint>
#include <vector>

#include "commands/overview.h"
#include "commands/picon_picture.h"
#include "tables/parse_tables.h"

class QAction;
class QComboBox;
class QLineEdit;
class QListView;
class QMenu;

namespace picon {

// How the export makes the receiver's picture of a picon, as the settings page chooses.
struct ThumbnailLook {
    bool fit = false;  // fitted inside 204 x 126 with its proportions; else stretched to it
    PiconBackground background = PiconBackground::Auto;  // under transparent pixels, margins
    bool operator==(const ThumbnailLook&) const = default;
};

// Thumbnails of picon files, decoded with the export's decoders on worker threads, on demand,
// and kept in a cache bounded by memory, so a grid of 10,000 channels holds only what was
// seen lately. Many channels share a picon: one file, one thumbnail.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    struct Thumbnail {
        QImage image;     // null when the picon cannot be read
        QString problem;  // why, for the tooltip
    };

    explicit ThumbnailLoader(QSize size, QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    QSize Size() const { return size_; }
    // Thumbnails made from now on take this look; those of another one are forgotten.
    void SetLook(const ThumbnailLook& look);
    // The thumbnail when it is ready; nullptr otherwise.
    const Thumbnail* Find(const QString& path) const { return cache_.object(path); }
    // Starts decoding the file unless it is ready or on its way.
    void Request(const QString& path);
    // Forgets the requests no worker has started: after a scroll the cells in view ask again.
    void DropQueued();
    // Forgets every thumbnail: after a parse the files may be others.
    void Clear();
    int Pending() const { return static_cast<int>(pending_.size()); }

signals:
    void Ready(const QString& path);

private:
    void Deliver(const QString& path, const QImage& image, const QString& problem,
                 quint64 generation);

    QSize size_;
    ThumbnailLook look_;
    QThreadPool pool_;
    QCache<QString, Thumbnail> cache_;
    QSet<QString> pending_;
    quint64 generation_ = 0;
};

// The channels the grid shows, one row each, in table order, narrowed by the filter and the
// search text.
class OverviewModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ChannelRole = Qt::UserRole + 1, PiconRole, HowRole };

    OverviewModel(const ParseTables& tables, ThumbnailLoader* loader, QObject* parent = nullptr);

    // Rebuilds the rows from the tables, e.g. after a parse; empty while the tables are not
    // to be read.
    void Reload(bool readable);
    void SetFilter(OverviewFilter filter, const QString& searchText);
    // One channel's picon changed: its cell repaints, or it leaves or joins the filter.
    void ChannelChanged(int32_t channel);
    int32_t ChannelAt(int row) const;
    int RowOf(int32_t channel) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<int32_t> Rows() const;

    const ParseTables& tables_;
    ThumbnailLoader* loader_;
    std::vector<int32_t> rows_;
    OverviewFilter filter_ = OverviewFilter::All;
    QString search_;
    bool readable_ = false;
};

// Paints a cell: the thumbnail on its plate (an empty plate without picon, a red cross when
// the picon cannot be read), the how-mark in its corner, the name below.
class OverviewDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    OverviewDelegate(const ParseTables& tables, ThumbnailLoader* loader, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QSize CellSize();

private:
    const ParseTables& tables_;
    ThumbnailLoader* loader_;
};

// Wires the page's controls: the filter box, the search field, the grid and its menu.
class OverviewPage : public QObject {
    Q_OBJECT
public:
    OverviewPage(const ParseTables& tables, QComboBox* filter, QLineEdit* search, QListView* view,
                 QObject* parent);

    OverviewModel* Model() { return model_; }
    ThumbnailLoader* Loader() { return loader_; }
    // The page was opened: the grid shows the tables as they are now, the pictures made as
    // the export would make them with these settings.
    void Open(const ThumbnailLook& look);
    // A parse is about to rebuild the tables: the grid lets go of them until Open.
    void Release();
    void ChannelChanged(int32_t channel) { model_->ChannelChanged(channel); }

signals:
    void OpenChannel(int32_t channel);
    void PickPicon(int32_t channel);
    void RemovePicon(int32_t channel);

private:
    void ApplyFilter();

    QComboBox* filter_;
    QLineEdit* search_;
    QListView* view_;
    ThumbnailLoader* loader_;
    OverviewModel* model_;
    QMenu* menu_;
    QAction* pick_;
    QAction* remove_;
    bool stale_ = true;
};

}  // namespace picon
