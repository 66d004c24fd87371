/*
 * Paints a check box in parts, the indicator through the style and the caption with its own
 * word-wrapped drawing, and takes clicks over its whole area.
 */
#include "app/wrap_check_box.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace picon {

void WrapCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // Centred by height: in a box 30 high, an indicator 14 high at y 2 moves by 8 - 2 = 6, to y 8.
    option.rect = indicator.translated(0, (height() - indicator.height()) / 2 - indicator.y());
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    // right() is the last pixel inside, hence the + 1: an indicator from x 0 to 12 and a gap of 6
    // put the text at 19.
    const int textLeft =
        option.rect.right() + 1 + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    const QRect textRect(textLeft, 0, width() - textLeft, height());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, caption);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = painter.boundingRect(textRect, Qt::AlignVCenter | Qt::TextWordWrap, caption);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

bool WrapCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace picon
