// Pictures picked by hand from outside the working folder are kept in it, so that the choice
// still finds its picture once the user tidies the folder it came from.
#include "choices/hand_picons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/picon_error.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace picon {
namespace {

namespace fs = std::filesystem;

class HandPicons : public ::testing::Test {
protected:
    std::string Keep(const fs::path& picture) {
        return KeepHandPicture(test::FolderText(work_.path()), PathText(picture));
    }
    fs::path Copies() const { return work_ / "Hand_Picon"; }

    test::ScratchFolder work_{"picon-work"};
    test::ScratchFolder downloads_{"picon-downloads"};
};

// A picture the working folder holds is named where it is; one from the output folder, which
// the next export rewrites or removes, is copied like an outside one.
TEST_F(HandPicons, KeepsPicturesOfTheWorkingFolderWhereTheyAre) {
    for (const char* inside :
         {"E2_Picon/1_0_1_2.png", "logo.png", "Hand_Picon/kept.png", "SNP_Picon/sub/Первый.jpg"}) {
        test::WriteFile(work_ / inside, "picture");
        EXPECT_EQ(Keep(work_ / inside), PathText(work_ / inside)) << inside;
    }
    EXPECT_EQ(Keep(work_ / "E2_Picon" / ".." / "logo.png"),
              PathText(work_ / "E2_Picon/../logo.png"));
    test::WriteFile(work_ / "to_Korvex" / "Первый.jpg", "export");
    EXPECT_EQ(Keep(work_ / "to_Korvex" / "Первый.jpg"), PathText(Copies() / "Первый.jpg"));
}

// The copy keeps the original's name; a different picture of that name gets a number, the
// same picture again is named again, and the original is never touched.
TEST_F(HandPicons, CopiesUnderTheOriginalsNameWithoutOverwriting) {
    test::WriteFile(downloads_ / "logo.png", "first");
    test::WriteFile(downloads_ / "other" / "logo.png", "second");
    test::WriteFile(downloads_ / "Россия 1.png", "third");

    EXPECT_EQ(Keep(downloads_ / "logo.png"), PathText(Copies() / "logo.png"));
    EXPECT_EQ(Keep(downloads_ / "other" / "logo.png"), PathText(Copies() / "logo-2.png"));
    EXPECT_EQ(Keep(downloads_ / "logo.png"), PathText(Copies() / "logo.png"));
    EXPECT_EQ(Keep(downloads_ / "other" / "logo.png"), PathText(Copies() / "logo-2.png"));
    EXPECT_EQ(Keep(downloads_ / "Россия 1.png"), PathText(Copies() / "Россия 1.png"));

    EXPECT_EQ(test::ReadFile(Copies() / "logo.png"), "first");
    EXPECT_EQ(test::ReadFile(Copies() / "logo-2.png"), "second");
    EXPECT_EQ(test::ReadFile(downloads_ / "logo.png"), "first");
    fs::remove_all(downloads_.path() / "other");
    EXPECT_EQ(test::ReadFile(Copies() / "logo-2.png"), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(Copies()), fs::directory_iterator()), 3);
}

// A copy that cannot be made says which picture and where, and leaves nothing behind.
TEST_F(HandPicons, FailureNamesThePictureAndLeavesNothing) {
    try {
        Keep(downloads_ / "gone.png");
        FAIL() << "a missing picture was copied";
    } catch (const PiconError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find(PathText(downloads_ / "gone.png")), std::string::npos) << text;
        EXPECT_NE(text.find("не скопирован"), std::string::npos) << text;
    }
    EXPECT_FALSE(fs::exists(Copies()));

    test::WriteFile(downloads_ / "logo.png", "picture");
    test::WriteFile(Copies(), "a file where the folder goes");
    EXPECT_THROW(Keep(downloads_ / "logo.png"), PiconError);
    EXPECT_EQ(test::ReadFile(Copies()), "a file where the folder goes");
}

#ifndef _WIN32
// Two windows copying different pictures of one name at once: each gets a file of its own
// with its own bytes.
TEST_F(HandPicons, TwoProcessesAtOnceNeverShareACopy) {
    constexpr int kProcesses = 6;
    for (int p = 0; p < kProcesses; ++p)
        test::WriteFile(downloads_ / std::to_string(p) / "logo.png",
                        "picture " + std::to_string(p));
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const std::string copy = Keep(downloads_ / std::to_string(p) / "logo.png");
            _exit(test::ReadFile(PathFromText(copy)) == "picture " + std::to_string(p) ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> contents;
    for (const auto& entry : fs::directory_iterator(Copies()))
        contents.insert(test::ReadFile(entry.path()));
    EXPECT_EQ(contents.size(), static_cast<size_t>(kProcesses));
}
#endif

}  // namespace
}  // namespace picon
