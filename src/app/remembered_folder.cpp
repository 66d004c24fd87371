#include "app/remembered_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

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
    return QFile::encodeName(folder).toStdString();
}

void RememberFolder(const std::string& folder) {
    QSettings settings;
    settings.setValue(QLatin1String(kFolderKey), QFile::decodeName(folder.c_str()));
    settings.sync();
}

}  // namespace picon
