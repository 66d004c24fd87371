#pragma once
// Paths between Qt's strings and the core's: the core keeps the file system's bytes on POSIX
// and UTF-8 on Windows (where QFile::encodeName would give the ANSI code page).

#include <QString>
#include <string>

namespace picon {

std::string CorePath(const QString& path);
QString QtPath(const std::string& path);

}  // namespace picon
