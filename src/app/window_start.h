#pragma once
// How the window starts: in the folder named on the command line; else in the current folder,
// or in the one chosen last time when the current folder holds no exports.

#include <QStringList>
#include <optional>
#include <ostream>

namespace picon {

// Reads the words after the program's name (Qt's own options already taken out), chooses the
// working folder by the start rules and makes it the process's current folder, which the
// window takes at its creation. Returns the exit status for a command line that cannot start
// the window (the problem and the usage written to `err`), nothing when it can.
std::optional<int> EnterStartFolder(const QStringList& words, std::ostream& err);

}  // namespace picon
