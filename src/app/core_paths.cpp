#include "app/core_paths.h"

#include <QFile>

namespace picon {

#ifdef Q_OS_WIN

std::string CorePath(const QString& path) { return path.toStdString(); }

QString QtPath(const std::string& path) { return QString::fromStdString(path); }

#else

std::string CorePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString QtPath(const std::string& path) { return QFile::decodeName(path.c_str()); }

#endif

}  // namespace picon
