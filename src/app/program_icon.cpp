#include "app/program_icon.h"

#include <QString>

// The resource file lives in a static library; naming its initialiser keeps the linker from
// dropping it.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace picon {

QIcon ProgramIcon() {
    InitIconResources();
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1/picon-converter.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace picon
