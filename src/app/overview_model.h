#pragma once
// The overview's channels as a list model: one model, read by every grid that shows them, so
// a pick made in one grid shows in all.

#include <QAbstractListModel>
#include <QString>
#include <cstdint>
#include <vector>

#include "commands/overview.h"
#include "tables/parse_tables.h"

namespace picon {

class ThumbnailLoader;

// The channels the grid shows, one row each, in table order, narrowed by the filter and the
// search text.
class OverviewModel : public QAbstractListModel {
    Q_OBJECT
public:
    // NumberRole: the number a cell adds to a name other channels bear too, else empty.
    // SuggestionRole: the first picon offered to a channel without one, else empty.
    enum Role { ChannelRole = Qt::UserRole + 1, PiconRole, HowRole, NumberRole, SuggestionRole };

    OverviewModel(const ParseTables& tables, ThumbnailLoader* loader, QObject* parent = nullptr);

    // Rebuilds the rows from the tables, e.g. after a parse; empty while the tables are not
    // to be read.
    void Reload(bool readable);
    // `satellite` is one of SatellitePlaces, or empty for every satellite.
    void SetFilter(OverviewFilter filter, const QString& searchText, const QString& satellite);
    // One channel's picon changed: its cell repaints, or it leaves or joins the filter.
    void ChannelChanged(int32_t channel);
    int32_t ChannelAt(int row) const;
    int RowOf(int32_t channel) const;
    // Every channel the tables hold, whatever the filter lets through; 0 while not readable.
    int ChannelCount() const;
    // False after a parse was asked for or the working folder changed, until the next parse.
    bool Readable() const { return readable_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<int32_t> Rows() const;

    const ParseTables& tables_;
    ThumbnailLoader* loader_;
    std::vector<int32_t> rows_;
    std::vector<bool> namesakes_;  // by channel, made with the rows on a reload
    OverviewFilter filter_ = OverviewFilter::All;
    QString search_;
    QString satellite_;
    bool readable_ = false;
};

}  // namespace picon
