/*
 * Stores one folder path in the user's settings; SetSettingsNames must run first, as both
 * functions open QSettings by the application's names.
 */
#include "app/remembered_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include "app/core_paths.h"

namespace picon {

namespace {
constexpr auto kFolderKey = "workingFolder";
}

void SetSettingsNames() {
    QCoreApplication::setOrganizationName(QStringLiteral("picon-converter"));
    QCoreApplication::setApplicationName(QStringLiteral("picon-converter"));
}

std::string RememberedFolder() {
    const QString folder = QSettings().value(QLatin1String(kFolderKey)).toString();
    return CorePath(folder);
}

void RememberFolder(const std::string& folder) {
    QSettings settings;
    settings.setValue(QLatin1String(kFolderKey), QtPath(folder));
    // Writes the value out now, without waiting for the event loop.
    settings.sync();
}

}  // namespace picon
