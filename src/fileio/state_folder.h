#pragma once
// The program's own folder for what it remembers about the user's folders without writing into
// them (the record of what an export wrote into to_Korvex/, which the receiver takes whole).

#include <string>

namespace picon {

// $XDG_STATE_HOME/picon-converter, else ~/.local/state/picon-converter; on Windows
// %LOCALAPPDATA%\picon-converter. Not created here. Empty when the environment names none of
// these folders.
std::string ProgramStateFolder();

}  // namespace picon
