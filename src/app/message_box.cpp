#include "app/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QStringList>

namespace picon {

QString ProgramTitle() { return QString::fromUtf8(kProgramTitle); }

void FitTitle(QMessageBox& box) {
    // The frame draws the title in about the window's face beside its buttons; a box sized to
    // its short text alone would show «Конве... Korvex».
    constexpr int kFrameButtons = 140;
    const int wanted =
        QFontMetrics(QApplication::font()).horizontalAdvance(box.windowTitle()) * 6 / 5 +
        kFrameButtons;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    QMessageBox box(icon, ProgramTitle(), lines.mid(0, kShownLines).join(QLatin1Char('\n')),
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    if (lines.size() > kShownLines) box.setDetailedText(text);
    FitTitle(box);
    box.exec();
}

}  // namespace picon
