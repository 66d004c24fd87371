#include "app/hover_hint.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QVariant>
#include <QWidget>

namespace picon {

namespace {

constexpr auto kHintProperty = "hoverHint";

// Answers the widget's tooltip events with its hint. A part of the widget (a spin box's text
// field) without a tooltip of its own passes the event on to it.
class HoverHintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
        auto* widget = static_cast<QWidget*>(watched);
        auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), HoverHint(widget), widget);
        return true;
    }
};

}  // namespace

void ShowHintOnHover(QWidget* widget, const QString& hint) {
    widget->setProperty(kHintProperty, hint);
    widget->installEventFilter(new HoverHintFilter(widget));
}

QString HoverHint(const QWidget* widget) { return widget->property(kHintProperty).toString(); }

}  // namespace picon
