// What one receiver file shows when the hand decisions of its channels differ: after the parse
// and the export, every channel's reported picon is what to_Korvex/ holds for its file, and
// the report and the summary name a disagreement once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/browser.h"
#include "commands/export_command.h"
#include "commands/parse_command.h"
#include "commands/reports.h"
#include "export/spark_export.h"
#include "picons/receiver_files.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_pictures.h"

namespace picon {
namespace {

namespace fs = std::filesystem;

// Alpha, Beta and Gamma are on three transponders of one frequency and polarization with the
// same service id: one Spark name, one file on the receiver. Delta has a file of its own, and
// Lost, of the same service id, has no transponder in sat.xml.
constexpr const char* kSat =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<satellites>\n"
    "<sat name=\"Astra 19.2E\" longitude=\"192\" sat_key=\"1\">\n"
    "<transponder tp_key=\"11\" frequency=\"11766\" polarization=\"H\" "
    "transport_stream_id=\"1008\" original_network_id=\"1\"/>\n"
    "<transponder tp_key=\"12\" frequency=\"11766\" polarization=\"H\" "
    "transport_stream_id=\"1009\" original_network_id=\"1\"/>\n"
    "<transponder tp_key=\"13\" frequency=\"11766\" polarization=\"H\" "
    "transport_stream_id=\"1010\" original_network_id=\"1\"/>\n"
    "</sat>\n</satellites>\n";
constexpr const char* kTvProg =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n<programs count=\"5\">\n"
    "<prog sat_key=\"1\" tp_key=\"11\" service_id=\"600\" provider=\"P\" name=\"Alpha\"/>\n"
    "<prog sat_key=\"1\" tp_key=\"12\" service_id=\"600\" provider=\"P\" name=\"Beta\"/>\n"
    "<prog sat_key=\"1\" tp_key=\"13\" service_id=\"600\" provider=\"P\" name=\"Gamma\"/>\n"
    "<prog sat_key=\"1\" tp_key=\"11\" service_id=\"700\" provider=\"P\" name=\"Delta\"/>\n"
    "<prog sat_key=\"1\" tp_key=\"99\" service_id=\"600\" provider=\"P\" name=\"Lost\"/>\n"
    "</programs>\n</tv>\n";
constexpr const char* kSharedFile = "0_0_0_C0_2DF6_0_258.jpg";  // sid 600
constexpr const char* kDeltaFile = "0_0_0_C0_2DF6_0_2BC.jpg";   // sid 700

std::string Line(const char* channel, const char* picon) {
    const std::string tsid = channel == std::string("Alpha")  ? "1008"
                             : channel == std::string("Beta") ? "1009"
                                                              : "1010";
    return "192\t11766\tH\t600\t" + tsid + "\t1\t" + channel + "\t" + picon;
}

struct Case {
    const char* what;
    std::vector<std::string> lines;  // the choices file, in order
    const char* shown;               // what the shared file shows: a picon of own/, "rules", "none"
    size_t conflictLine;             // the line the disagreement was settled by; 0: none
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

// Every channel's reported picon is what to_Korvex/ holds for its receiver file: the file is
// the channel's picon byte for byte, or absent when the channel has none.
void ExpectTheReceiverGetsWhatIsReported(const ParseTables& tables, const fs::path& output) {
    for (size_t i = 0; i < tables.ChanelList.size(); ++i) {
        const TChanel& channel = tables.ChanelList[i];
        SCOPED_TRACE(channel.Name);
        const TReceiverFile* file = ReceiverFileOf(tables, i);
        if (!file) {
            EXPECT_EQ(channel.Name, "Lost");
            EXPECT_FALSE(channel.HasPicon);
            continue;
        }
        const fs::path written = output / file->SparkName;
        if (channel.HasPicon) {
            ASSERT_TRUE(fs::is_regular_file(written));
            EXPECT_EQ(test::ReadFile(written), test::ReadFile(PathFromText(channel.PiconFile)));
        } else {
            EXPECT_FALSE(fs::exists(written));
        }
    }
}

class ReceiverFileDecision : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        test::WriteFile(dir_ / "from_Korvex" / "sat.xml", kSat);
        test::WriteFile(dir_ / "from_Korvex" / "tv_prog.xml", kTvProg);
        fs::create_directories(dir_ / "E2_Picon");
        // The rules give the shared file and Delta's file a Spark picon each.
        test::WriteFile(dir_ / "Spark_Picon" / kSharedFile, test::MakeJpeg(24, 16));
        test::WriteFile(dir_ / "Spark_Picon" / kDeltaFile, test::MakeJpeg(26, 18));
        test::WriteFile(dir_ / "own" / "a.jpg", test::MakeJpeg(20, 12));
        test::WriteFile(dir_ / "own" / "b.jpg", test::MakeJpeg(22, 14));
        std::string text;
        for (const std::string& line : GetParam().lines) text += line + "\n";
        test::WriteFile(dir_ / "picon-choices.txt", text);
        tables_.BaseDir = test::FolderText(dir_.path());
    }

    test::ScratchFolder dir_{"picon-receiver-file"};
    test::ScratchFolder state_{"picon-receiver-file-state"};
    ParseTables tables_;
};

TEST_P(ReceiverFileDecision, EveryChannelReportsWhatTheReceiverGets) {
    const Case& c = GetParam();
    RunParseCommand(
        tables_, kPriorityDefault, [](const std::string&) {}, true);
    ASSERT_EQ(tables_.ChanelList.size(), 5u);
    ExportOptions options;
    options.look.resize = false;  // JPEG picons arrive byte for byte
    const ExportResult result = RunSparkExport(tables_, options, {}, state_.path().string());
    const std::vector<std::string> report = ShowReport(tables_, 5);
    const fs::path output = dir_ / "to_Korvex";

    ExpectTheReceiverGetsWhatIsReported(tables_, output);
    for (size_t i = 0; i < tables_.ChanelList.size(); ++i) {
        const TReceiverFile* file = ReceiverFileOf(tables_, i);
        const std::string& line = report[i + 1];
        EXPECT_EQ(line.find("разные решения") != std::string::npos,
                  c.conflictLine != 0 && file && file->SparkName == kSharedFile)
            << line;
    }

    // The shared file shows what the case says, for all three of its channels.
    const std::string shown = c.shown;
    for (size_t i = 0; i < 3; ++i) {
        const TChanel& channel = tables_.ChanelList[i];
        SCOPED_TRACE(channel.Name);
        if (shown == "none") {
            EXPECT_FALSE(channel.HasPicon);
            EXPECT_EQ(channel.How.Rule, PiconRule::Removed);
        } else if (shown == "rules") {
            EXPECT_EQ(channel.PiconFile, PathText(dir_ / "Spark_Picon" / kSharedFile));
        } else {
            EXPECT_EQ(channel.PiconFile, PathText(dir_ / "own" / shown));
            EXPECT_EQ(channel.How.Rule, PiconRule::Hand);
        }
        // Only a channel that has a line of its own was taken away by hand.
        const bool ownLine = std::any_of(c.lines.begin(), c.lines.end(), [&](const auto& l) {
            return l.find("\t" + channel.Name + "\t") != std::string::npos;
        });
        EXPECT_EQ(report[i + 1].find("убран вручную") != std::string::npos,
                  shown == "none" && ownLine)
            << report[i + 1];
    }
    EXPECT_TRUE(tables_.ChanelList[3].HasPicon) << "Delta's own file keeps the rules' picon";
    EXPECT_EQ(tables_.PiconFoundCount, shown == "none" ? 1 : 4);

    const std::string summary = ExportSummary(result);
    ASSERT_EQ(result.choicesConflicts.size(), c.conflictLine ? 1u : 0u) << summary;
    if (c.conflictLine) {
        const ExportResult::ChoicesConflict& conflict = result.choicesConflicts.front();
        EXPECT_EQ(conflict.file, kSharedFile);
        EXPECT_EQ(conflict.line, c.conflictLine);
        EXPECT_NE(
            summary.find(std::string(kSharedFile) + ": строка " + std::to_string(c.conflictLine)),
            std::string::npos)
            << summary;
    }
}

// The window's pick, removal and return to the rules decide the file as a parse of the file
// they write would: one line per channel, all alike, and the disagreement is over.
TEST_P(ReceiverFileDecision, AWindowDecisionIsWhatTheNextParseApplies) {
    struct Action {
        const char* what;
        std::string (*decide)(ParseTables&, const std::string&);
        PiconRule rule;
    };
    const Action actions[] = {
        {"pick", [](ParseTables& t, const std::string& p) { return PickPiconByHand(t, p); },
         PiconRule::Hand},
        {"removal", [](ParseTables& t, const std::string&) { return RemovePiconByHand(t); },
         PiconRule::Removed},
        {"return", [](ParseTables& t, const std::string&) { return ReturnAutomaticPicon(t); },
         PiconRule::Pass5},
    };
    const std::string picon = PathText(dir_ / "own" / "a.jpg");
    for (const Action& action : actions) {
        SCOPED_TRACE(action.what);
        test::WriteFile(dir_ / "picon-choices.txt", [] {
            std::string text;
            for (const std::string& line : GetParam().lines) text += line + "\n";
            return text;
        }());
        ParseTables window;
        window.BaseDir = tables_.BaseDir;
        RunParseCommand(
            window, kPriorityDefault, [](const std::string&) {}, true);
        window.CurChanel = 1;  // Beta
        ASSERT_EQ(action.decide(window, picon), "");
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(window.ChanelList[i].PiconFile, window.ChanelList[1].PiconFile);
            EXPECT_FALSE(window.ChanelList[i].How.ByReceiverFile);
        }
        const PiconRule rule = window.ChanelList[1].How.Rule;
        if (action.rule == PiconRule::Pass5) {
            EXPECT_TRUE(rule == PiconRule::Pass5 || rule == PiconRule::Pass6);
        } else {
            EXPECT_EQ(rule, action.rule);
        }
        EXPECT_FALSE(ReceiverFileOf(window, 1)->Conflict);

        ParseTables next;
        next.BaseDir = tables_.BaseDir;
        RunParseCommand(
            next, kPriorityDefault, [](const std::string&) {}, true);
        EXPECT_EQ(next.PiconFoundCount, window.PiconFoundCount);
        for (size_t i = 0; i < next.ChanelList.size(); ++i) {
            SCOPED_TRACE(next.ChanelList[i].Name);
            EXPECT_EQ(next.ChanelList[i].PiconFile, window.ChanelList[i].PiconFile);
            EXPECT_EQ(next.ChanelList[i].How.Rule, window.ChanelList[i].How.Rule);
        }
        EXPECT_FALSE(ReceiverFileOf(next, 1)->Conflict);
        ExportOptions options;
        options.look.resize = false;
        RunSparkExport(window, options, {}, state_.path().string());
        ExpectTheReceiverGetsWhatIsReported(window, dir_ / "to_Korvex");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiverFileDecision,
    ::testing::Values(
        Case{"pick_then_pick", {Line("Alpha", "own/a.jpg"), Line("Beta", "own/b.jpg")}, "b.jpg", 2},
        Case{"pick_then_removal", {Line("Alpha", "own/a.jpg"), Line("Beta", "none")}, "none", 2},
        Case{"removal_then_pick", {Line("Alpha", "none"), Line("Beta", "own/b.jpg")}, "b.jpg", 2},
        Case{"pick_beside_the_rules", {Line("Beta", "own/a.jpg")}, "a.jpg", 0},
        Case{"removal_beside_the_rules", {Line("Beta", "none")}, "none", 0},
        Case{"third_channel_without_a_line",
             {Line("Alpha", "own/a.jpg"), Line("Beta", "own/a.jpg")},
             "a.jpg",
             0},
        Case{"third_channel_without_a_line_after_a_removal",
             {Line("Alpha", "none"), Line("Beta", "own/a.jpg"), Line("Alpha", "none")},
             "none",
             3},
        Case{"no_lines", {}, "rules", 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace picon
