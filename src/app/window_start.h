#pragma once
// How the window starts: in the folder named on the command line; else in the current folder,
// or in the one chosen last time when the current folder holds no exports.

#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>
#include <string>

namespace picon {

// A command line the window cannot start with.
struct StartRefusal {
    int status = 2;   // the process's exit status
    QString message;  // what a message box tells the person who started the program
};

// Reads the words after the program's name (Qt's own options already taken out), chooses the
// working folder by the start rules and makes it the process's current folder, which the
// window takes at its creation. For a command line that cannot start the window, writes the
// problem and the usage to `err` and returns the refusal; nothing when the window can start.
std::optional<StartRefusal> EnterStartFolder(const QStringList& words, std::ostream& err);

// The window program's own usage, in Russian (the batch command's stays in English, as its
// manual is).
std::string WindowUsage();

// Tells the refusal in a message box, for a program started where nobody reads its standard
// error (a desktop menu, Explorer, a shortcut).
void ShowStartRefusal(const StartRefusal& refusal);

}  // namespace picon
