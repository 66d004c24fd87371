#pragma once
// How the overview draws one cell.

#include <QColor>
#include <QSize>
#include <QStyledItemDelegate>

#include "commands/overview.h"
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
    // The colour of a how-mark's badge, for the cells and the key to the marks.
    static QColor MarkColour(PiconHowGroup how);
    // A how-mark's square badge: its side in a font, and the badge painted in `badge`.
    static int MarkSide(const QFont& font);
    static void PaintMark(QPainter* painter, const QRect& badge, PiconHowGroup how,
                          const QFont& font);

private:
    const ParseTables& tables_;
    ThumbnailLoader* loader_;
};

}  // namespace picon
