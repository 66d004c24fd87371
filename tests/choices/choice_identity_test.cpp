// Which channel a line of the choices file belongs to, on reading and on saving: the cases
// where a name or a position alone is not unique, and the channels of one receiver file.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "choices/apply_choices.h"
#include "choices/choice_line.h"
#include "choices/choices_file.h"
#include "choices/save_choices.h"
#include "picons/receiver_files.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"

namespace picon {
namespace {

namespace fs = std::filesystem;

// Transponders of position 192: 10 and 11 of their own frequencies, 12 on the frequency and
// polarization of 11 under another stream id (so its channels share 11's Spark names).
Ttp Tp(int32_t tpKey, int32_t frequency, char polarization, int32_t tsid) {
    Ttp t;
    t.TpKey = tpKey;
    t.SatKey = 1;
    t.Longitude = 192;
    t.Tsid = tsid;
    t.Onid = 1;
    t.Frequency = frequency;
    t.Polarization = polarization;
    return t;
}

struct Channel {
    const char* name;
    int32_t tp;
    int32_t sid;
};

// A line's keys as the file writes them, from the transponder and the service id.
std::string Keys(int32_t tp, int32_t sid) {
    switch (tp) {
        case 10:
            return "192\t12073\tV\t" + std::to_string(sid) + "\t1007\t1";
        case 11:
            return "192\t11766\tH\t" + std::to_string(sid) + "\t1008\t1";
        default:
            return "192\t11766\tH\t" + std::to_string(sid) + "\t1009\t1";
    }
}

struct Case {
    const char* what;
    std::vector<Channel> channels;
    std::vector<std::string> lines;       // the file before, without its header
    std::vector<const char*> picons;      // after ApplyChoices: a picon, "none" or "rules"
    std::vector<std::string> skipped;     // the problems, after the line number
    int pick = -1;                        // then this channel is picked "pick.png" and saved
    std::vector<std::string> linesAfter;  // the file after that save
};

class ChoiceIdentity : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        for (const char* picon : {"a.png", "b.png", "rules.png", "pick.png"})
            test::WriteFile(dir_ / picon, "p");
        tables_.BaseDir = test::FolderText(dir_.path());
        tables_.TpList = {Tp(10, 12073, 'V', 1007), Tp(11, 11766, 'H', 1008),
                          Tp(12, 11766, 'H', 1009)};
        for (const Channel& c : GetParam().channels) {
            TChanel channel;
            channel.SatKey = 1;
            channel.TpKey = c.tp;
            channel.Sid = c.sid;
            channel.Name = c.name;
            GivePicon(channel, Picon("rules.png"), {PiconRule::Pass1});
            tables_.ChanelList.push_back(channel);
        }
        IndexReceiverFiles(tables_);
        std::string text;
        for (const std::string& line : GetParam().lines) text += line + "\n";
        test::WriteFile(dir_ / "picon-choices.txt", text);
    }

    std::string Picon(const char* name) const { return PathText(dir_ / name); }

    test::ScratchFolder dir_{"picon-identity"};
    ParseTables tables_;
};

TEST_P(ChoiceIdentity, LineFindsItsChannels) {
    const Case& c = GetParam();
    std::vector<std::string> skipped;
    for (const std::string& message : ApplyChoices(tables_))
        skipped.push_back(message.substr(message.find(", строка ") + 2));
    EXPECT_EQ(skipped, c.skipped);
    for (size_t i = 0; i < c.picons.size(); ++i) {
        SCOPED_TRACE(i);
        const TChanel& channel = tables_.ChanelList[i];
        const std::string want = c.picons[i];
        if (want == "none") {
            EXPECT_FALSE(channel.HasPicon);
            EXPECT_EQ(channel.How.Rule, PiconRule::Removed);
        } else if (want == "rules") {
            EXPECT_EQ(channel.How.Rule, PiconRule::Pass1);
        } else {
            EXPECT_EQ(channel.PiconFile, Picon(want.c_str()));
            EXPECT_EQ(channel.How.Rule, PiconRule::Hand);
        }
        EXPECT_FALSE(channel.IsDuplicate) << "a hand decision is no duplicate";
    }
    if (c.pick < 0) return;

    // The pick as the window makes it: every channel of the file on the receiver, one save.
    const std::vector<size_t> sharing = DecideReceiverFile(
        tables_, static_cast<size_t>(c.pick), {FileDecision::Kind::Pick, Picon("pick.png")});
    SaveChoices(tables_, sharing);
    std::string want;
    for (const std::string& line : c.linesAfter) want += line + "\n";
    EXPECT_EQ(test::ReadFile(dir_ / "picon-choices.txt"), want);
}

const char kTwoNamesakes[] = "two namesakes on one position";

INSTANTIATE_TEST_SUITE_P(
    Cases, ChoiceIdentity,
    ::testing::Values(
        Case{kTwoNamesakes,
             {{"Sport", 10, 400}, {"Sport", 11, 401}},
             {Keys(10, 400) + "\tSport\ta.png"},
             {"a.png", "rules"},
             {},
             1,
             // The second one's pick is a line of its own: the first one's stays.
             {Keys(10, 400) + "\tSport\ta.png", Keys(11, 401) + "\tSport\tpick.png"}},
        Case{"a renumbered channel and its namesake with a line of its own",
             {{"Sport", 10, 400}, {"Sport", 11, 401}},
             // The second was sid 402 when its line was written.
             {Keys(10, 400) + "\tSport\ta.png", Keys(11, 402) + "\tSport\tb.png"},
             {"a.png", "b.png"},
             {},
             1,
             // Its pick replaces the old line, which found it by name.
             {Keys(10, 400) + "\tSport\ta.png", Keys(11, 401) + "\tSport\tpick.png"}},
        Case{"identical entries",
             {{"Новости 24", 10, 500}, {"Новости 24", 10, 500}},
             {Keys(10, 500) + "\tНовости 24\tnone"},
             {"none", "none"},
             {},
             1,
             {Keys(10, 500) + "\tНовости 24\tpick.png"}},
        Case{"a name that falls back onto two channels",
             {{"Sport", 10, 400}, {"Sport", 11, 401}},
             {Keys(11, 999) + "\tSport\ta.png"},
             {"rules", "rules"},
             {"строка 1: канал \"Sport\" не однозначен: на его позиции несколько каналов "
              "этого имени"},
             -1,
             {}},
        Case{"a renamed channel keeps its line by its keys",
             {{"Sport HD", 10, 400}, {"Sport", 11, 401}},
             {Keys(10, 400) + "\tSport\ta.png"},
             {"a.png", "rules"},
             {},
             -1,
             {}},
        Case{"channels of one Spark name share a decision",
             {{"Alpha", 11, 600}, {"Beta", 12, 600}, {"Gamma", 11, 601}},
             {Keys(12, 600) + "\tBeta\tnone"},
             {"none", "none", "rules"},
             {},
             0,
             // One line per keys, where the old one stood.
             {Keys(11, 600) + "\tAlpha\tpick.png", Keys(12, 600) + "\tBeta\tpick.png"}},
        Case{"different decisions on one Spark name: the latest line decides",
             {{"Alpha", 11, 600}, {"Beta", 12, 600}},
             {Keys(12, 600) + "\tBeta\tb.png", Keys(11, 600) + "\tAlpha\ta.png"},
             {"a.png", "a.png"},
             {},
             -1,
             {}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

}  // namespace
}  // namespace picon
