// The choices file when several windows save at once, and when a save is killed half-way.
// Processes, not threads: the lock is between programs.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "choices/apply_choices.h"
#include "choices/choice_line.h"
#include "choices/choices_file.h"
#include "choices/save_choices.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tables.h"

namespace picon {
namespace {

namespace fs = std::filesystem;

class ChoicesConcurrency : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFile(dir_ / "E2_Picon" / "a.png", "p");
        tables_.BaseDir = test::FolderText(dir_.path());
        tables_.TpList = {test::Transponder(1, 360, 11727, 'L')};
        for (int32_t sid = 1; sid <= kChannels; ++sid) {
            tables_.ChanelList.push_back(
                test::ChannelOn(tables_.TpList[0], sid, {}, "Канал " + std::to_string(sid)));
        }
    }

    // Runs `work` in a child process; its pid.
    template <class Work>
    static pid_t Child(Work work) {
        const pid_t pid = fork();
        if (pid == 0) {
            int status = 0;
            try {
                work();
            } catch (...) {
                status = 1;
            }
            _exit(status);
        }
        return pid;
    }

    static constexpr int32_t kChannels = 45;
    test::ScratchFolder dir_{"picon-choices-race"};
    ParseTables tables_;
};

TEST_F(ChoicesConcurrency, WindowsPickingAtOnceLoseNoPick) {
    constexpr int kProcesses = 5;
    const std::string picon = PathText(dir_ / "E2_Picon" / "a.png");
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        children.push_back(Child([&, p] {
            ParseTables own = tables_;  // each window its own tables
            for (size_t i = static_cast<size_t>(p); i < own.ChanelList.size(); i += kProcesses) {
                GivePicon(own.ChanelList[i], picon, {PiconRule::Hand});
                SaveChoice(own, i);
            }
        }));
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_TRUE(ApplyChoices(tables_).empty());
    int picked = 0;
    for (const TChanel& c : tables_.ChanelList) picked += c.How.Rule == PiconRule::Hand;
    EXPECT_EQ(picked, kChannels);
}

TEST_F(ChoicesConcurrency, KillDuringASaveLeavesTheOldOrTheNewFile) {
    const std::string picon = PathText(dir_ / "E2_Picon" / "a.png");
    const fs::path file = dir_ / "picon-choices.txt";
    for (int round = 0; round < 20; ++round) {
        const pid_t child = Child([&] {
            ParseTables own = tables_;
            for (size_t n = 0;; ++n) {
                const size_t i = n % own.ChanelList.size();
                if (own.ChanelList[i].HasPicon) {
                    TakePiconAway(own.ChanelList[i]);
                } else {
                    GivePicon(own.ChanelList[i], picon, {PiconRule::Hand});
                }
                SaveChoice(own, i);
            }
        });
        std::this_thread::sleep_for(std::chrono::microseconds(500 + round * 450));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        if (!fs::exists(file)) continue;
        // Every save writes one line per channel saved so far after the header: a file cut
        // short would end in the middle of a line or miss its header.
        const std::string text = test::ReadFile(file);
        ASSERT_EQ(text.rfind("# picon-converter", 0), 0u) << text;
        ASSERT_EQ(text.back(), '\n');
        ParseTables again = tables_;
        EXPECT_TRUE(ApplyChoices(again).empty()) << "round " << round;
    }
    // The next save clears what a killed one left behind.
    ParseTables own = tables_;
    SaveChoice(own, 0);
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        EXPECT_FALSE(entry.path().extension() == ".tmp") << entry.path();
}

}  // namespace
}  // namespace picon
#endif
