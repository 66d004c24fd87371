#include "app/core_paths.h"

#include <QDir>
#include <QFile>

namespace picon {

#ifdef Q_OS_WIN

// Qt's dialogs give "/" between the parts; the core's paths have the system's separator.
std::string CorePath(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

QString QtPath(const std::string& path) { return QString::fromStdString(path); }

#else

std::string CorePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString QtPath(const std::string& path) { return QFile::decodeName(path.c_str()); }

#endif

}  // namespace picon
