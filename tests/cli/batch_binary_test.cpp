// Runs the built program in batch mode, as a script would, on the fixture working folders.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "cli_expect.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace picon {
namespace {

using test::CliFixture;
using test::Lines;
using test::SplitLines;

struct BatchRun {
    int status;
    std::string out;
    std::string err;
};

// Makes one shell word of any text. Inside single quotes the shell takes everything literally
// except the quote itself, so that one closes the quotes, adds an escaped quote and opens them
// again: it's becomes 'it'\''s'.
std::string Quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the program with `args` from the folder `cwd`, stdout and stderr kept apart.
BatchRun Program(const std::vector<std::string>& args,
                 const fs::path& cwd = fs::temp_directory_path()) {
    const test::ScratchFolder scratch("picon-batch-stderr");
    const fs::path errFile = scratch / "stderr";
    std::string command = "cd " + Quote(cwd.string()) + " && " + Quote(PICON_BINARY);
    for (const std::string& a : args) command += " " + Quote(a);
    // popen hands back stdout alone, so stderr goes to a file that is read once pclose has waited
    // for the command to end.
    command += " 2>" + Quote(errFile.string());
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, "", "popen failed"};
    std::string out;
    char buffer[4096];
    // Reads to the end of the output before pclose; closing the pipe earlier could stop a program
    // that is still writing.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int raw = pclose(pipe);
    // pclose returns a wait status, and WEXITSTATUS has a meaning just after a normal exit. An
    // abnormal end gives -1, as a failed popen does, and no test here expects that value.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out, test::ReadFile(errFile)};
}

TEST(BatchProgram, PrintsTheStatusLineAndEveryReportOfASuccessfulParse) {
    const fs::path dir = CliFixture("small");
    const BatchRun run = Program({"batch", "--dir", dir.string(), "--report", "0", "--report", "1",
                                  "--report", "2", "--report", "3", "--report", "4"});
    Lines expected{test::kSmallCountLine};
    for (int r = 0; r <= 4; ++r) test::Append(expected, test::SmallReport(dir, r));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(SplitLines(run.out), expected);
    // The count line is printed twice, first on stdout and last on stderr, where the progress
    // texts come before it.
    EXPECT_EQ(SplitLines(run.err).back(), test::kSmallCountLine);
}

TEST(BatchProgram, WorkingFolderIsTheCurrentFolderOrARelativeDir) {
    const Lines expected{test::kSmallCountLine};
    // Three ways to the same folder: it is the current one, it is named relative to its parent, or
    // it is reached by ".." from a subfolder. A relative --dir is therefore resolved from the
    // folder the program was started in.
    for (const auto& [cwd, args] : std::vector<std::pair<fs::path, std::vector<std::string>>>{
             {CliFixture("small"), {"batch"}},
             {CliFixture(""), {"batch", "--dir", "small"}},
             {CliFixture("small") / "E2_Picon", {"batch", "--dir", ".."}},
         }) {
        const BatchRun run = Program(args, cwd);
        EXPECT_EQ(run.status, 0) << cwd << run.err;
        EXPECT_EQ(SplitLines(run.out), expected) << cwd;
    }
}

TEST(BatchProgram, EachFailureTextIsLineOneWithExitStatusOne) {
    for (const auto& [fixture, text] : test::kFailureTexts) {
        const BatchRun run =
            Program({"batch", "--dir", CliFixture(fixture).string(), "--report", "1"});
        EXPECT_EQ(run.status, 1) << fixture;
        // The whole of stdout is compared, so the requested report 1 must add nothing after the
        // failure text.
        EXPECT_EQ(run.out, text + "\n") << fixture;
    }
}

TEST(BatchProgram, ReaderErrorIsOnStderrWithExitStatusOne) {
    const BatchRun run = Program({"batch", "--dir", CliFixture("bad_service_id").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("'12a' is not a valid integer value"), std::string::npos) << run.err;
}

TEST(BatchProgram, UsageAndHelp) {
    // A usage error puts the usage on stderr and leaves stdout empty, while --help does the
    // reverse, so a script reading stdout gets the usage just when it asks for it.
    const BatchRun bad = Program({"batch", "--report", "7"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("Usage: picon-converter batch"), std::string::npos) << bad.err;

    const BatchRun help = Program({"batch", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: picon-converter batch", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
}

TEST(BatchProgram, ExportWritesIntoTheOutputFolder) {
    const test::ScratchFolder scratch("picon-batch-program");
    const fs::path dir = scratch.path();
    fs::copy(CliFixture("small"), dir, fs::copy_options::recursive);
    fs::create_directory(dir / "to_Korvex");
    const BatchRun run = Program({"batch", "--export"}, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    const Lines lines = SplitLines(run.out);
    ASSERT_GE(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines.front(), test::kSmallCountLine);
    EXPECT_TRUE(fs::is_regular_file(dir / "to_Korvex" / "0_0_0_C0_2F29_1_64.jpg"));
    EXPECT_TRUE(fs::is_regular_file(dir / "to_Korvex" / "0_0_0_C0_2DF6_0_C8.jpg"));
}

}  // namespace
}  // namespace picon
