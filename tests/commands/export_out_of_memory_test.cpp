// Running out of memory during the export must end it with a message that says so, never
// list the picon it was making (and every one after it) as one that could not be read. Its
// own program, because it links the operator new that fails on the n-th allocation.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/export_command.h"
#include "tests/support/failing_new.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tables.h"
#include "tests/support/test_pictures.h"

namespace picon {
namespace {

namespace fs = std::filesystem;

TEST(ExportOutOfMemory, StopsTheExportWithAMessageOfItsOwn) {
    test::ScratchFolder dir("picon-export-memory");
    ParseTables tables;
    tables.BaseDir = test::FolderText(dir.path());
    tables.TpList.push_back(test::Transponder(7));
    const std::vector<uint8_t> png =
        test::EncodeTestPng(test::RgbaPng(120, 80, [](int x, int y, uint16_t* p) {
            p[0] = static_cast<uint16_t>(x * 2), p[1] = static_cast<uint16_t>(y * 3), p[2] = 40;
            p[3] = x < 10 ? 0 : 255;
        }));
    for (int i = 0; i < 4; ++i) {
        const fs::path picon = dir / "E2_Picon" / ("logo" + std::to_string(i) + ".png");
        test::WriteBytes(picon, png);
        tables.ChanelList.push_back(test::ChannelOn(tables.TpList[0], i + 1, picon.string()));
    }

    // The export's record of its files goes into the scratch folder.
#ifdef _WIN32
    _putenv_s("LOCALAPPDATA", (dir / "state").string().c_str());
#else
    setenv("XDG_STATE_HOME", (dir / "state").string().c_str(), 1);
#endif

    // Every allocation in turn fails, on one thread and on three, the listing of to_Korvex/
    // for its tidying among them; each time the export either stops with the message or, past
    // its last allocation, writes every file.
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        int failures = 0;
        for (long n = 0;; ++n) {
            ExportCommandResult result;
            std::string stopped;
            test::FailAllocationAfter(n);
            try {
                result = RunExportCommand(tables, {.look = {}, .threads = threads, .waiting = {}});
            } catch (const PiconError& e) {
                stopped = e.what();
            }
            const bool failedOne = test::StopFailingAllocations();
            if (!stopped.empty()) {
                ++failures;
                EXPECT_TRUE(stopped.starts_with("Не хватило памяти")) << stopped;
                EXPECT_TRUE(stopped.ends_with(". Конвертирование пиконов прервано.")) << stopped;
                continue;
            }
            ASSERT_TRUE(result.succeeded) << "allocation " << n << " failed quietly:\n"
                                          << result.summary;
            if (!failedOne) break;  // no allocation failed: the export needed fewer than n
        }
        EXPECT_GT(failures, 0);
    }
    EXPECT_EQ(OutOfMemoryText((dir / "E2_Picon" / "logo0.png").string()),
              "Не хватило памяти для пикона \"" + (dir / "E2_Picon" / "logo0.png").string() +
                  "\". Конвертирование пиконов прервано.");
}

}  // namespace
}  // namespace picon
