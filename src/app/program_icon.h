#pragma once
#include <QIcon>

namespace picon {

// The program's icon, the drawing of the menu entry, in every size the hicolor theme gets:
// for the title bar, the task bar and the window switcher.
QIcon ProgramIcon();

}  // namespace picon
