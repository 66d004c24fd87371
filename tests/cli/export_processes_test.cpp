// Exports as separate processes meet them on a desktop: two scripts and a window at once, a
// kill at any moment, a working folder moved, a stick of picons unplugged. Each run is the
// built program, its record kept in a scratch state folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_pictures.h"

extern char** environ;

namespace picon {
namespace {

namespace fs = std::filesystem;

// A working folder of `channels` channels on one transponder of Astra 19.2E, each with its own
// E2 picon, shaped as the receiver's export and a picon pack are.
class ExportProcesses : public ::testing::Test {
protected:
    static constexpr int kChannels = 120;

    ExportProcesses() {
        fs::create_directories(work() / "from_Korvex");
        test::WriteFile(work() / "from_Korvex" / "sat.xml",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<satellites>\n"
                        "<sat name=\"Astra 19.2E\" longitude=\"192\" sat_key=\"1\">\n"
                        "<transponder tp_key=\"10\" frequency=\"12073\" polarization=\"V\" "
                        "transport_stream_id=\"1007\" original_network_id=\"1\"/>\n"
                        "</sat>\n</satellites>\n");
        std::string programs =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n<programs count=\"" +
            std::to_string(kChannels) + "\">\n";
        for (int sid = 1; sid <= kChannels; ++sid) {
            programs += "<prog sat_key=\"1\" tp_key=\"10\" service_id=\"" + std::to_string(sid) +
                        "\" provider=\"P\" name=\"Канал " + std::to_string(sid) + "\"/>\n";
        }
        test::WriteFile(work() / "from_Korvex" / "tv_prog.xml", programs + "</programs>\n</tv>\n");
        for (int sid = 1; sid <= kChannels; ++sid) WritePicon(sid);
    }

    void WritePicon(int sid) const {
        test::WriteBytes(Picon(sid), test::EncodeTestPng(
                                         test::RgbaPng(110, 66, [sid](int x, int y, uint16_t* p) {
                                             p[0] = static_cast<uint16_t>((x * sid) & 0xFF);
                                             p[1] = static_cast<uint16_t>(y * 3);
                                             p[2] = static_cast<uint16_t>(sid & 0xFF);
                                             p[3] = x < 8 ? 0 : 255;
                                         })));
    }
    // Every picon there but one in `modulus` (those whose service id leaves `remainder`).
    void TakeAwayEvery(int modulus, int remainder) const {
        for (int sid = 1; sid <= kChannels; ++sid) {
            if (sid % modulus == remainder) {
                fs::remove(Picon(sid));
            } else if (!fs::exists(Picon(sid))) {
                WritePicon(sid);
            }
        }
    }

    fs::path work() const { return base; }
    fs::path Output() const { return work() / "to_Korvex"; }
    fs::path Picon(int sid) const {
        char name[64];
        std::snprintf(name, sizeof name, "1_0_1_%X_3EF_1_C02F29_0_0_0.png", sid);
        return work() / "E2_Picon" / name;
    }
    static std::string SparkName(int sid) {
        char name[64];
        std::snprintf(name, sizeof name, "0_0_0_C0_2F29_1_%X.jpg", sid);
        return name;
    }

    // The files an export of the picons now in E2_Picon/ decides.
    std::set<std::string> Decided() const {
        std::set<std::string> names;
        for (int sid = 1; sid <= kChannels; ++sid) {
            if (fs::exists(Picon(sid))) names.insert(SparkName(sid));
        }
        return names;
    }
    std::set<std::string> OutputNames() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Output()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Starts `picon-converter batch --export` on the working folder; its output goes to files.
    pid_t Start(int number = 0) const {
        const std::string out = (dir / ("out" + std::to_string(number))).string();
        const std::string err = (dir / ("err" + std::to_string(number))).string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        const std::string state = "XDG_STATE_HOME=" + (dir / "state").string();
        std::vector<std::string> env = {state, "LC_ALL=C.UTF-8"};
        for (char** e = environ; *e != nullptr; ++e) {
            if (!std::string_view(*e).starts_with("XDG_STATE_HOME=")) env.emplace_back(*e);
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string binary = PICON_BINARY, batch = "batch", dirFlag = "--dir",
                    folder = work().string(), exportFlag = "--export";
        char* argv[] = {binary.data(), batch.data(),      dirFlag.data(),
                        folder.data(), exportFlag.data(), nullptr};
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    static int Wait(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Out(int number = 0) const {
        return test::ReadFile(dir / ("out" + std::to_string(number)));
    }
    std::string Err(int number = 0) const {
        return test::ReadFile(dir / ("err" + std::to_string(number)));
    }

    test::ScratchFolder dir{"picon-export-processes"};
    fs::path base = dir / "work";  // the working folder
};

// Four exports into one to_Korvex/ at once run in turn: every one succeeds, none takes the
// others' files for stale or foreign, and the folder holds what the last decided.
TEST_F(ExportProcesses, ExportsAtOnceRunInTurnAndAllSucceed) {
    bool someoneWaited = false;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        // Each round takes other picons away, so that every export has files to remove.
        TakeAwayEvery(5, round % 5);
        std::vector<pid_t> runs;
        for (int p = 0; p < 4; ++p) runs.push_back(Start(p));
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(Wait(runs[static_cast<size_t>(p)]), 0) << Out(p) << Err(p);
            EXPECT_EQ(Out(p).find("записанные не этой программой"), std::string::npos) << Out(p);
            someoneWaited =
                someoneWaited || Err(p).find("Ждём окончания другого экспорта в \"" +
                                             Output().string() + "\"…") != std::string::npos;
        }
        EXPECT_EQ(OutputNames(), Decided());
    }
    EXPECT_TRUE(someoneWaited) << "the exports never met";
}

// An export killed at any moment leaves files the record knows: the next complete export removes
// those no longer decided and leaves nothing half-written.
TEST_F(ExportProcesses, KillsAtAnyMomentLeaveExactlyTheDecidedFilesAfterTheNextExport) {
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(Start()), 0) << Out() << Err();
    const auto whole = std::chrono::steady_clock::now() - begin;
    fs::remove_all(Output());
    std::mt19937 random(20270105);
    for (int kill = 0; kill < 30; ++kill) {
        // Every picon for the killed runs; a third of them taken away for the complete one.
        TakeAwayEvery(kChannels + 1, 0);
        const pid_t run = Start();
        std::uniform_int_distribution<int64_t> moment(
            0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(run, SIGKILL);
        Wait(run);
    }
    TakeAwayEvery(3, 0);
    ASSERT_EQ(Wait(Start()), 0) << Out() << Err();
    EXPECT_EQ(OutputNames(), Decided());
    EXPECT_EQ(Out().find("записанные не этой программой"), std::string::npos) << Out();
}

// A working folder moved or renamed keeps its record: a picon taken away there goes.
TEST_F(ExportProcesses, MovedWorkingFolderRemovesAPiconTakenAwayThere) {
    ASSERT_EQ(Wait(Start()), 0) << Err();
    fs::create_directories(dir / "Пиконы");
    fs::rename(work(), dir / "Пиконы" / "renamed");
    base = dir / "Пиконы" / "renamed";
    fs::remove(Picon(7));
    ASSERT_EQ(Wait(Start()), 0) << Out() << Err();
    EXPECT_EQ(OutputNames(), Decided());
    EXPECT_NE(Out().find("Удалены файлы прошлых экспортов, для которых больше нет пикона: 1.\n" +
                         SparkName(7)),
              std::string::npos)
        << Out();
    EXPECT_EQ(Out().find("записанные не этой программой"), std::string::npos) << Out();
}

// A picon folder unplugged is not an emptied one: its files stay on the receiver, and the
// summary says why; plugged in again, nothing has been lost.
TEST_F(ExportProcesses, PiconFolderTakenAwayLeavesItsFiles) {
    ASSERT_EQ(Wait(Start()), 0) << Err();
    const std::set<std::string> before = OutputNames();
    fs::rename(work() / "E2_Picon", dir / "unplugged");
    EXPECT_EQ(Wait(Start()), 0) << Out() << Err();
    EXPECT_EQ(OutputNames(), before);
    EXPECT_NE(Out().find("Папка \"E2_Picon\" не найдена: файлы прошлых экспортов из неё "
                         "оставлены"),
              std::string::npos)
        << Out();
    fs::rename(dir / "unplugged", work() / "E2_Picon");
    EXPECT_EQ(Wait(Start()), 0) << Out() << Err();
    EXPECT_EQ(OutputNames(), before);
}

// to_Korvex/ a link to Spark_Picon/: the user's Spark picons are neither overwritten nor
// removed, the export says why and fails.
TEST_F(ExportProcesses, OutputLinkedToSparkPiconsChangesNoneOfThem) {
    fs::create_directories(work() / "Spark_Picon");
    test::WriteFile(work() / "Spark_Picon" / SparkName(1), "the user's own Spark picon");
    test::WriteFile(work() / "Spark_Picon" / "0_0_0_C0_2F29_1_FFFF.jpg", "another");
    fs::create_directory_symlink(work() / "Spark_Picon", Output());
    EXPECT_EQ(Wait(Start()), 1);
    EXPECT_NE(Out().find("\nПиконы не записаны."), std::string::npos) << Out();
    EXPECT_EQ(OutputNames(), (std::set<std::string>{SparkName(1), "0_0_0_C0_2F29_1_FFFF.jpg"}));
    EXPECT_EQ(test::ReadFile(work() / "Spark_Picon" / SparkName(1)), "the user's own Spark picon");
}

}  // namespace
}  // namespace picon
