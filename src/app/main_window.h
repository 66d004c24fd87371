#pragma once
#include <QMainWindow>

namespace picon {

class TfPiconConverter : public QMainWindow {
    Q_OBJECT
public:
    explicit TfPiconConverter(QWidget* parent = nullptr);
};

}  // namespace picon
