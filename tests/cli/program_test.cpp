// The program's own command line: the words the window takes and the folder it starts in.
#include "cli/program.h"

#include <gtest/gtest.h>

#include "cli_expect.h"

namespace picon {
namespace {

using test::CliFixture;

TEST(WindowArguments, NoWordsOrOneFolder) {
    EXPECT_EQ(ReadWindowArguments({}).dir, std::nullopt);
    EXPECT_EQ(ReadWindowArguments({}).problem, "");
    const std::string folder = CliFixture("small").string();
    const WindowArguments one = ReadWindowArguments({folder});
    EXPECT_EQ(one.dir, folder);
    EXPECT_EQ(one.problem, "");
}

TEST(WindowArguments, EachBadCommandLineNamesItsProblem) {
    const std::string folder = CliFixture("small").string();
    const std::string missing = CliFixture("no such folder").string();
    const std::string file = (CliFixture("small") / "from_Korvex" / "sat.xml").string();
    const struct {
        std::vector<std::string> words;
        std::string problem;
    } cases[] = {
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"-x", folder}, "unknown option \"-x\""},
        {{folder, folder}, "only one working folder can be given, not \"" + folder + "\" too"},
        {{missing}, "\"" + missing + "\" is not a folder"},
        {{file}, "\"" + file + "\" is not a folder"},
        {{""}, "\"\" is not a folder"},
    };
    for (const auto& c : cases) {
        const WindowArguments read = ReadWindowArguments(c.words);
        EXPECT_EQ(read.problem, c.problem) << c.words.front();
    }
}

// The message box says which word and what is wrong with it, in its own words.
TEST(WindowArguments, EachProblemNamesItsKindAndWord) {
    using Problem = WindowArguments::Problem;
    const std::string folder = CliFixture("small").string();
    const std::string missing = CliFixture("no such folder").string();
    const struct {
        std::vector<std::string> words;
        Problem kind;
        std::string word;
    } cases[] = {
        {{folder}, Problem::None, ""},
        {{"-x", folder}, Problem::UnknownOption, "-x"},
        {{folder, missing}, Problem::SecondFolder, missing},
        {{missing}, Problem::NotAFolder, missing},
        {{missing + "\""}, Problem::NotAFolder, missing + "\""},
    };
    for (const auto& c : cases) {
        const WindowArguments read = ReadWindowArguments(c.words);
        EXPECT_EQ(read.kind, c.kind) << c.words.front();
        EXPECT_EQ(read.word, c.word) << c.words.front();
    }
}

// Windows reads "C:\Пиконы\" in quotes as C:\Пиконы": the folder meant is taken.
TEST(WindowArguments, AStrayQuoteAfterAFolderIsTheQuotedFolder) {
    const std::string folder = CliFixture("small").string();
    const WindowArguments read = ReadWindowArguments({folder + "\""});
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.dir, folder);
}

TEST(StartFolder, TheNamedFolderThenTheCurrentOneThenTheRememberedOne) {
    const std::string exports = CliFixture("small").string();    // holds from_Korvex/
    const std::string other = CliFixture("only_sat").string();   // holds one too
    const std::string bare = CliFixture("no_exports").string();  // holds none
    const std::string gone = CliFixture("no such folder").string();
    const struct {
        std::optional<std::string> given;
        std::string current, remembered, start;
    } cases[] = {
        // A folder on the command line is taken as it is, even one without exports.
        {bare, exports, other, bare},
        // Started in a working folder: everything as before, whatever was chosen last time.
        {std::nullopt, exports, other, exports},
        // Started from the menu, in a folder without exports: the last choice.
        {std::nullopt, bare, other, other},
        // ... unless the last choice holds no exports any more, or there was none.
        {std::nullopt, bare, bare, bare},
        {std::nullopt, bare, gone, bare},
        {std::nullopt, bare, "", bare},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartFolder(c.given, c.current, c.remembered), c.start)
            << c.given.value_or("-") << " " << c.current << " " << c.remembered;
    }
}

TEST(ProgramUsage, NamesBothWaysToStartAndTheVersionItPrints) {
    const std::string usage = ProgramUsage();
    EXPECT_EQ(usage.rfind("Usage: picon-converter [DIR]\n", 0), 0u) << usage;
    EXPECT_NE(usage.find("\n       picon-converter batch [OPTION]...\n"), std::string::npos)
        << usage;
    EXPECT_EQ(ProgramVersion().rfind("picon-converter ", 0), 0u);
}

// On Windows a user asks for help with /?, as of Windows' own programs; elsewhere /? could be a
// folder's name.
TEST(ProgramUsage, TheWordsThatAskForHelp) {
#ifdef _WIN32
    const bool slashQuestion = true;
#else
    const bool slashQuestion = false;
#endif
    const struct {
        const char* word;
        bool help;
    } cases[] = {{"--help", true}, {"-h", true},  {"/?", slashQuestion},
                 {"help", false},  {"-?", false}, {"/h", false},
                 {"", false}};
    for (const auto& c : cases) EXPECT_EQ(AsksForHelp(c.word), c.help) << c.word;
}

}  // namespace
}  // namespace picon
