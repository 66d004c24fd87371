#pragma once
// The window's message boxes: plain text (file and channel names are no markup), a title
// the box is wide enough to show whole, and a long list's tail in the details.

#include <QMessageBox>
#include <QString>

class QWidget;

namespace picon {

// The program's title, which every window and box of it carries.
inline constexpr char kProgramTitle[] = "Конвертер пиконов Korvex";
QString ProgramTitle();

// Shows the text in a modal box over `parent` (none at start-up) titled with the program's
// title; beyond kShownLines lines the whole text goes into the details.
inline constexpr int kShownLines = 12;
void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text);

// Widens the box so that its title is not cut by the window's frame.
void FitTitle(QMessageBox& box);

}  // namespace picon
