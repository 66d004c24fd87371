#pragma once
#include <QCheckBox>

namespace picon {

// A check box whose caption wraps over several lines inside its fixed place, the whole
// place being clickable.
class WrapCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace picon
