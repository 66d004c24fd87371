// Memory in proportion to the input: a channel list in which thousands of channels repeat a
// few service keys, as an operator's list does when one feed is carried under many names, is
// parsed in memory that grows with the list, not with the square of the channels that share
// a picon; the contact sheet holds its page and one picture. Its own program, because it
// links the operator new that counts and limits the bytes held.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "commands/contact_sheet.h"
#include "commands/parse_command.h"
#include "commands/reports.h"
#include "tests/support/failing_new.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tables.h"

namespace picon {
namespace {

constexpr int kKeys = 4;

// A working folder of `channels` channels whose names are all different and none inside
// another, on kKeys services, each with its Spark picon: pass 5 serves the first channel of
// a service and pass 6 shares its picon with every later one.
void WriteRepeatedKeys(const test::ScratchFolder& dir, int channels) {
    test::WriteFile(dir / "from_Korvex" / "sat.xml",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<satellites>\r\n"
                    "<sat name=\"Astra 19.2E\" longitude=\"192\" sat_key=\"1\">\r\n"
                    "<transponder tp_key=\"1\" frequency=\"12073\" polarization=\"V\" "
                    "transport_stream_id=\"1007\" original_network_id=\"1\"/>\r\n"
                    "</sat>\r\n</satellites>\r\n");
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<programs_list>\r\n"
        "<programs type=\"tv\">\r\n";
    for (int i = 0; i < channels; ++i) {
        const std::string sid = std::to_string(100 + i % kKeys);
        xml += "  <prog sat_key=\"1\" tp_key=\"1\" service_id=\"" + sid + "\" video_pid=\"" + sid +
               "\" audio_pid=\"" + sid +
               "\" lock=\"0\" skip=\"0\" provider=\"Триколор ТВ\" name=\"Канал " +
               std::to_string(i) + " ТВ\"/>\r\n";
    }
    xml += "</programs>\r\n</programs_list>\r\n";
    test::WriteFile(dir / "from_Korvex" / "tv_prog.xml", xml);
    // Service ids 100 to 103, in hexadecimal as picon names write them.
    for (const char* sid : {"64", "65", "66", "67"}) {
        test::WriteFile(dir / "Spark_Picon" / ("0_0_0_C0_2F29_1_" + std::string(sid) + ".jpg"), "");
    }
}

// The most bytes the parse held, under a limit it must stay within.
size_t ParsePeak(int channels, size_t limit) {
    test::ScratchFolder dir("picon-parse-memory");
    WriteRepeatedKeys(dir, channels);
    ParseTables tables;
    tables.BaseDir = test::FolderText(dir.path());
    std::string line;
    test::LimitHeldBytes(limit);
    try {
        line = RunParseCommand(
            tables, kPriorityDefault, [](const std::string&) {}, false);
    } catch (const std::bad_alloc&) {
        line = "out of memory";
    }
    const size_t peak = test::PeakHeldBytes();
    test::LimitHeldBytes(0);
    const std::string n = std::to_string(channels);
    EXPECT_EQ(line, "Найдено пиконов: " + n + " из " + n + ", каналов без пикона 0.");
    // The notes are there for the reports to word: the last channel's names the first 50 of
    // the others of its service and counts the rest.
    const std::vector<std::string> report = ShowReport(tables, 4);
    EXPECT_EQ(report.size(), static_cast<size_t>(channels - kKeys + 1));
    const int others = (channels - 1) / kKeys;
    EXPECT_TRUE(report.back().ends_with("|и ещё " + std::to_string(others - 50)))
        << report.back().substr(report.back().size() - 80);
    return peak;
}

TEST(ParseMemory, RepeatedKeysStayWithinALimitAndGrowLinearly) {
    // Worded in full for every channel, the notes alone of 8,000 channels on four services
    // would take some 170 MB; the tables and the list's text take under 8 MB.
    const size_t small = ParsePeak(4000, 8u << 20);
    const size_t large = ParsePeak(8000, 16u << 20);
    EXPECT_LT(large, small * 5 / 2)
        << small << " bytes for 4,000 channels, " << large << " for 8,000";
}

// The contact sheet of a folder of unreadable picons holds the page and one picture at a
// time: kept for each crossed plate until the page is written, the bytes read would take
// 64 KB each (the reading buffer of a file of unknown size), 32 MB for these 500.
TEST(ContactSheetMemory, UnreadablePiconsAreNotKeptUntilThePageIsDone) {
    test::ScratchFolder dir("picon-sheet-memory");
    ParseTables tables;
    tables.TpList.push_back(test::Transponder(1));
    for (int i = 0; i < 500; ++i) {
        const std::string name = "empty" + std::to_string(i) + (i % 2 ? ".png" : ".jpg");
        test::WriteFile(dir / "E2_Picon" / name, "");
        tables.ChanelList.push_back(
            test::ChannelOn(tables.TpList[0], i + 1, (dir / "E2_Picon" / name).string()));
    }
    test::LimitHeldBytes(4u << 20);
    std::string page;
    try {
        page = BuildContactSheet(tables, test::FolderText(dir.path()), {});
    } catch (const std::bad_alloc&) {
        page.clear();
    }
    const size_t peak = test::PeakHeldBytes();
    test::LimitHeldBytes(0);
    EXPECT_GT(std::count(page.begin(), page.end(), '\n'), 500) << "peak " << peak << " bytes";
    EXPECT_EQ(page.find("<img"), std::string::npos);
}

}  // namespace
}  // namespace picon
