#pragma once
// The key to the overview's marks, drawn as the cells draw them: each badge, and in a wide
// key its words; the tooltip says what every mark means.

#include <QWidget>

namespace picon {

class MarkLegend : public QWidget {
    Q_OBJECT
public:
    explicit MarkLegend(QWidget* parent = nullptr);

    // Each badge followed by its words ("по ключам"), else the badges alone.
    void SetWide(bool wide);
    bool Wide() const { return wide_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool wide_ = false;
};

}  // namespace picon
