#pragma once
// A hint shown when the pointer rests on a control, as its tooltip would be, for controls
// whose own tooltip the original form keeps empty.

#include <QString>

class QWidget;

namespace picon {

// Shows `hint` on `widget` (and on the parts it is made of) on hovering; the widget's
// toolTip() stays as it is.
void ShowHintOnHover(QWidget* widget, const QString& hint);

// The hint ShowHintOnHover gave the widget; empty when none.
QString HoverHint(const QWidget* widget);

}  // namespace picon
