#include "app/main_window.h"

namespace picon {

TfPiconConverter::TfPiconConverter(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fPiconConverter"));
    setWindowTitle(QStringLiteral("Конвертер пиконов Korvex"));
}

}  // namespace picon
