#pragma once
// How the overview draws one cell.

#include <QSize>
#include <QStyledItemDelegate>

#include "tables/parse_tables.h"

namespace picon {

class ThumbnailLoader;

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
    // The receiver's box, 204 x 126, scaled down to a quarter of a row of the page.
    static QSize ThumbnailSize();

private:
    const ParseTables& tables_;
    ThumbnailLoader* loader_;
};

}  // namespace picon
