/*
 * Paints one channel's cell from the model's roles and the thumbnails the loader holds. The
 * how-group read from the index decides whether the channel's own picon or a suggested one is
 * drawn, and which badge goes on top. A picture not loaded yet is requested during painting and a
 * plain plate stands in for it until a later repaint finds it. The badge drawing is static, so
 * that the key to the marks can share it.
 */
#include "app/overview_delegate.h"

#include <QPainter>

#include "app/overview_model.h"
#include "app/qt_text.h"
#include "app/thumbnail_loader.h"
#include "commands/overview.h"

namespace picon {

namespace {

constexpr QSize kThumbnailSize(120, 74);
constexpr QSize kCellSize(130, 94);
constexpr int kPlateTop = 3;

}  // namespace

// None leaves the switch for the transparent colour, so a badge painted for it would have no
// visible plate.
QColor OverviewDelegate::MarkColour(PiconHowGroup how) {
    switch (how) {
        case PiconHowGroup::Keys:
            return QColor(0x2e, 0x7d, 0x32);
        case PiconHowGroup::Shared:
            return QColor(0xef, 0x6c, 0x00);
        case PiconHowGroup::Name:
            return QColor(0x15, 0x65, 0xc0);
        case PiconHowGroup::Hand:
            return QColor(0x6a, 0x1b, 0x9a);
        case PiconHowGroup::Removed:
            return QColor(0x6d, 0x4c, 0x41);
        case PiconHowGroup::Suggested:
            return QColor(0x78, 0x90, 0x9c);
        case PiconHowGroup::None:
            break;
    }
    return Qt::transparent;
}

// Measured in bold because PaintMark writes the mark in bold; the plain font's height could be too
// small for it.
int OverviewDelegate::MarkSide(const QFont& font) {
    QFont bold = font;
    bold.setBold(true);
    return QFontMetrics(bold).height() + 1;
}

void OverviewDelegate::PaintMark(QPainter* painter, const QRect& badge, PiconHowGroup how,
                                 const QFont& font) {
    // Font, pen, brush and antialiasing all change below; the save and restore keep them from
    // leaking into the rest of the caller's cell.
    painter->save();
    QFont bold = font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(MarkColour(how));
    painter->drawRoundedRect(badge, 3, 3);
    painter->setPen(Qt::white);
    painter->drawText(badge, Qt::AlignCenter, Q(GroupMark(how)));
    painter->restore();
}

// Tables and loader are held by reference and bare pointer, so both have to outlive the delegate.
OverviewDelegate::OverviewDelegate(const ParseTables& tables, ThumbnailLoader* loader,
                                   QObject* parent)
    : QStyledItemDelegate(parent), tables_(tables), loader_(loader) {}

QSize OverviewDelegate::CellSize() { return kCellSize; }

QSize OverviewDelegate::ThumbnailSize() { return kThumbnailSize; }

// One size for all indexes, which the view's uniform item sizes depend on.
QSize OverviewDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return kCellSize;
}

void OverviewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    painter->save();
    const QRect cell = option.rect;
    const QPalette& palette = option.palette;
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(cell.adjusted(1, 1, -1, -1), palette.highlight().color().lighter(160));
    }
    const QSize size = loader_->Size();
    // In a 130 x 94 cell a 120 x 74 thumbnail gets 5 pixels on either side and 3 above, which
    // leaves a strip 15 pixels high for the name.
    const QRect plate(cell.left() + (cell.width() - size.width()) / 2, cell.top() + kPlateTop,
                      size.width(), size.height());
    const auto how = static_cast<PiconHowGroup>(index.data(OverviewModel::HowRole).toInt());
    // A suggestion shows on the empty plate, dimmed: offered, not given.
    const bool offered = how == PiconHowGroup::Suggested;
    const QString path =
        index.data(offered ? OverviewModel::SuggestionRole : OverviewModel::PiconRole).toString();
    if (offered) {
        // Filled before the opacity drops, so the plate stays solid and what is drawn over it is
        // dimmed.
        painter->fillRect(plate, QColor(0xf5, 0xf5, 0xf5));
        painter->setOpacity(0.35);
    }

    if (path.isEmpty()) {
        // No picon: the empty plate the receiver shows.
        painter->fillRect(plate, QColor(0xf5, 0xf5, 0xf5));
        painter->setPen(QPen(QColor(0xb0, 0xbe, 0xc5), 1, Qt::DashLine));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size; the shrink
        // keeps the border on the plate.
        painter->drawRect(plate.adjusted(0, 0, -1, -1));
    } else if (const ThumbnailLoader::Thumbnail* thumbnail = loader_->Find(path)) {
        // An entry with a null image is a load that ended without a picture. It is told apart from
        // no entry at all, so it is not requested again at each paint.
        if (!thumbnail->image.isNull()) {
            painter->drawImage(plate.topLeft(), thumbnail->image);
        } else {
            // A picon the export would skip: crossed out, the reason in the tooltip.
            painter->fillRect(plate, Qt::white);
            const QColor red(0xc6, 0x28, 0x28);
            painter->setPen(QPen(red, 1));
            painter->drawRect(plate.adjusted(0, 0, -1, -1));
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(red, 3));
            const QRect inner = plate.adjusted(4, 4, -4, -4);
            painter->drawLine(inner.topLeft(), inner.bottomRight());
            painter->drawLine(inner.topRight(), inner.bottomLeft());
            painter->setRenderHint(QPainter::Antialiasing, false);
        }
    } else {
        // On its way from a worker; the cell repaints when it arrives.
        painter->fillRect(plate, QColor(0xe0, 0xe4, 0xe8));
        // Asking from here ties loading to what is painted: a request dropped by scrolling is made
        // again when its cell is next drawn.
        loader_->Request(path);
    }
    // Badge and name are drawn at full strength even for a dimmed suggestion.
    painter->setOpacity(1);

    if (!GroupMark(how).empty()) {
        const int side = MarkSide(option.font);
        // The badge ends two pixels short of the plate's right edge and starts two below its top.
        PaintMark(painter, QRect(plate.right() - side - 1, plate.top() + 2, side, side), how,
                  option.font);
    }

    painter->setFont(option.font);
    painter->setPen(palette.text().color());
    const QRect nameRect(cell.left() + 2, plate.bottom() + 2, cell.width() - 4,
                         cell.bottom() - plate.bottom() - 2);
    // A name other channels bear too keeps its number however narrow the cell.
    const QString number = index.data(OverviewModel::NumberRole).toString();
    const QString suffix = number.isEmpty() ? QString() : QLatin1Char(' ') + number;
    // The suffix's width is taken off before eliding: with 126 pixels for the text and a suffix of
    // 20, the name is cut to 106 and the suffix follows whole.
    const QString name = option.fontMetrics.elidedText(
                             index.data(Qt::DisplayRole).toString().trimmed(), Qt::ElideRight,
                             nameRect.width() - option.fontMetrics.horizontalAdvance(suffix)) +
                         suffix;
    painter->drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop, name);
    painter->restore();
}

}  // namespace picon
