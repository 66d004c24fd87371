// The receiver files of a parse: which channels the receiver shows one picture for, and the
// one rule that decides it for all of them.
#include "picons/receiver_files.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/tables.h"

namespace picon {
namespace {

// Channels of one service id on transponders that differ only where the Spark name does not
// look (stream id, a polarization letter that is not "V"), one on a vertical transponder of
// the same frequency, one of another service, one whose transponder sat.xml lacks.
ParseTables Tables() {
    ParseTables t;
    t.TpList = {test::Transponder(1, 192, 11766, 'H'), test::Transponder(2, 192, 11766, 'L'),
                test::Transponder(3, 192, 11766, 'V')};
    t.TpList[1].Tsid = 99;
    for (int32_t tp : {1, 2, 3, 1}) t.ChanelList.push_back(test::ChannelOn(t.TpList[tp - 1], 600));
    t.ChanelList[3].Sid = 601;
    TChanel lost = test::ChannelOn(t.TpList[0], 600, "/p/rules.png");
    lost.TpKey = 42;
    t.ChanelList.push_back(lost);
    t.ChanelCount = static_cast<int32_t>(t.ChanelList.size());
    return t;
}

TEST(ReceiverFiles, OneFilePerSparkNameInTheOrderOfItsFirstChannel) {
    ParseTables t = Tables();
    IndexReceiverFiles(t);
    ASSERT_EQ(t.ReceiverFiles.Files.size(), 3u);
    EXPECT_EQ(t.ReceiverFiles.Files[0].SparkName, "0_0_0_C0_2DF6_0_258.jpg");
    EXPECT_EQ(t.ReceiverFiles.Files[0].Channels, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(t.ReceiverFiles.Files[1].SparkName, "0_0_0_C0_2DF6_1_258.jpg");
    EXPECT_EQ(t.ReceiverFiles.Files[2].SparkName, "0_0_0_C0_2DF6_0_259.jpg");
    EXPECT_EQ(t.ReceiverFiles.FileOf, (std::vector<int32_t>{0, 0, 1, 2, -1}));
    EXPECT_EQ(ReceiverFileOf(t, 4), nullptr);
    EXPECT_EQ(ChannelsOfReceiverFile(t, 4), (std::vector<size_t>{4}));

    // Tables filled by other hands than the parse's are indexed when first read.
    t.ChanelList.push_back(test::ChannelOn(t.TpList[1], 600));
    EXPECT_EQ(ChannelsOfReceiverFile(t, 5), (std::vector<size_t>{0, 1, 5}));
}

TEST(ReceiverFiles, ADecisionReachesEveryChannelOfTheFileAndCanBeTakenBack) {
    ParseTables t = Tables();
    t.ChanelList[0] = test::ChannelOn(t.TpList[0], 600, "/p/rules.png");
    t.PiconFoundCount = 2;  // channel 0 and Lost
    IndexReceiverFiles(t);
    ReceiverFileOf(t, 0)->Conflict = TChoicesConflict{3, {}};

    const std::vector<char> named = {0, 1, 0, 0, 0};
    EXPECT_EQ(DecideReceiverFile(t, 1, {FileDecision::Kind::Pick, "/p/hand.png"}, named),
              (std::vector<size_t>{0, 1}));
    EXPECT_FALSE(ReceiverFileOf(t, 0)->Conflict) << "the file is decided again";
    for (size_t i : {0, 1}) {
        EXPECT_EQ(t.ChanelList[i].PiconFile, "/p/hand.png");
        EXPECT_EQ(t.ChanelList[i].How.Rule, PiconRule::Hand);
    }
    EXPECT_TRUE(t.ChanelList[0].How.ByReceiverFile) << "its decision is channel 1's line";
    EXPECT_FALSE(t.ChanelList[1].How.ByReceiverFile);
    EXPECT_FALSE(t.ChanelList[2].HasPicon) << "the vertical transponder is another file";
    EXPECT_EQ(t.PiconFoundCount, 3);

    DecideReceiverFile(t, 0, {FileDecision::Kind::Removal, {}});
    EXPECT_EQ(t.PiconFoundCount, 1);
    EXPECT_EQ(t.ChanelList[0].How.Rule, PiconRule::Removed);
    EXPECT_FALSE(t.ChanelList[0].How.ByReceiverFile);

    DecideReceiverFile(t, 0, {FileDecision::Kind::Automatic, {}});
    EXPECT_EQ(t.ChanelList[0].PiconFile, "/p/rules.png") << "what the rules gave comes back";
    EXPECT_FALSE(t.ChanelList[1].HasPicon);
    EXPECT_EQ(t.PiconFoundCount, 2);

    // Without a transponder the channel is its own: nothing else changes.
    EXPECT_EQ(DecideReceiverFile(t, 4, {FileDecision::Kind::Removal, {}}),
              (std::vector<size_t>{4}));
    EXPECT_EQ(t.PiconFoundCount, 1);
}

}  // namespace
}  // namespace picon
