/*
 * Draws a row of the overview's badges, with their words when wide, and works out the size that
 * row takes. Sizing and painting walk MarkedHows() in the same order and take the badge side from
 * OverviewDelegate, so the key matches the cells. Both walks have to add up the same widths, or
 * the last entry is cut off.
 */
#include "app/mark_legend.h"

#include <QPainter>
#include <QStringList>

#include "app/overview_delegate.h"
#include "app/qt_text.h"
#include "commands/overview.h"

namespace picon {

namespace {

constexpr int kGap = 4;        // between a badge and its words
constexpr int kEntryGap = 10;  // between one mark and the next

}  // namespace

MarkLegend::MarkLegend(QWidget* parent) : QWidget(parent) {
    QStringList lines;
    for (const PiconHowGroup how : MarkedHows()) lines << Q(MarkKeyLine(how));
    setToolTip(lines.join(QLatin1Char('\n')));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MarkLegend::SetWide(bool wide) {
    wide_ = wide;
    // The fixed size policy holds the widget to its hint, so a layout has to be told that the hint
    // changed; a repaint alone would keep the old width.
    updateGeometry();
    update();
}

QSize MarkLegend::sizeHint() const {
    const int side = OverviewDelegate::MarkSide(font());
    int width = 0;
    for (const PiconHowGroup how : MarkedHows()) {
        // Gaps stand between entries only: three narrow badges of side 17 take 3 * 17 + 2 * 4 = 59
        // pixels.
        if (width > 0) width += wide_ ? kEntryGap : kGap;
        width += side;
        if (wide_) width += kGap + fontMetrics().horizontalAdvance(Q(GroupText(how)));
    }
    return {width, side + 2};
}

void MarkLegend::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int side = OverviewDelegate::MarkSide(font());
    const int top = (height() - side) / 2;
    int left = 0;
    for (const PiconHowGroup how : MarkedHows()) {
        OverviewDelegate::PaintMark(&painter, QRect(left, top, side, side), how, font());
        left += side;
        if (wide_) {
            const QString words = Q(GroupText(how));
            const int advance = fontMetrics().horizontalAdvance(words);
            painter.setPen(palette().text().color());
            painter.drawText(QRect(left + kGap, 0, advance, height()), Qt::AlignVCenter, words);
            left += kGap + advance + kEntryGap;
        } else {
            left += kGap;
        }
    }
}

}  // namespace picon
