// The parse command over real exports: with the readers in place a parse of exports that
// hold channels and transponders ends with the count line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "commands/parse_command.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace picon {
namespace {

TEST(ParsePipeline, ExportsWithChannelsAndTranspondersEndWithTheCountLine) {
    const test::ScratchFolder scratch("picon-pipeline");
    const fs::path dir = scratch.path();
    test::WriteFile(
        dir / "from_Korvex" / "tv_prog.xml",
        "<programs n=\"2\">\n<prog sat_key=\"1\" tp_key=\"7\" service_id=\"100\" name=\"A\"/>\n"
        "<prog sat_key=\"1\" tp_key=\"8\" service_id=\"101\" name=\"B\"/>\n</programs>\n");
    test::WriteFile(dir / "from_Korvex" / "sat.xml",
                    "<sat name=\"S\" longitude=\"192\" sat_key=\"1\">\n<transponder tp_key=\"7\" "
                    "transport_stream_id=\"1\" original_network_id=\"1\" frequency=\"11700\" "
                    "polarization=\"V\"/>\n</sat>\n");
    ParseTables tables;
    tables.BaseDir = dir.string() + static_cast<char>(fs::path::preferred_separator);
    const std::string line = RunParseCommand(tables, kPriorityDefault, [](const std::string&) {});
    EXPECT_EQ(line, "Найдено пиконов: 0 из 2, каналов без пикона 2.");
    EXPECT_TRUE(tables.Parsed);
    EXPECT_EQ(tables.TpList.size(), 1u);
}

}  // namespace
}  // namespace picon
