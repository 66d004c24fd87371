#pragma once
// The program's own command line, above the batch command's: the ways to start it, the
// version, and the words the window takes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace picon {

// "picon-converter 1.0": what --version prints.
std::string ProgramVersion();

// The top-level usage: the window with an optional working folder, the batch command,
// --help and --version.
std::string ProgramUsage();

// Whether `word` asks for the help: --help or -h, and on Windows /? as well, the way Windows'
// own programs are asked.
bool AsksForHelp(std::string_view word);

// The line the console program starts its usage with when it is given no command: on Windows
// that the window is picon-converter.exe's and this program runs the batch command only; in a
// build without the window, that there is none.
std::string ConsoleProgramWithoutCommand();

// What the console program shows, in Russian, when it is started with no words from Explorer
// or a shortcut, in a console window of its own: what it is and how it is used, called
// `program`; the window waits for a key after it.
std::string ConsoleProgramGreeting(const std::string& program);

// What the words after the program's name ask of the window (Qt's own options already
// taken out): either no folder (the start rules choose one), one folder, or a problem. A folder
// whose word ends in a stray quote mark is taken without it: Windows reads "C:\Пиконы\" (a
// folder as the settings page shows it, put in quotes) as C:\Пиконы", its \" being a quote
// mark inside the word.
struct WindowArguments {
    enum class Problem { None, UnknownOption, SecondFolder, NotAFolder };
    std::optional<std::string> dir;
    std::string problem;  // empty when the words are well formed
    Problem kind = Problem::None;
    std::string word;  // the word the problem is with
};
WindowArguments ReadWindowArguments(const std::vector<std::string>& args);

// The folder the window starts in: `given` when the command line named one; otherwise the
// current folder, unless it holds no from_Korvex/ and the folder `remembered` from the last
// choice in the window (empty when there is none) still does. Started from a desktop menu the
// current folder is the home folder, where no receiver's exports are.
std::string StartFolder(const std::optional<std::string>& given, const std::string& current,
                        const std::string& remembered);

}  // namespace picon
