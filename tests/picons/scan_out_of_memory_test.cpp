// Running out of memory during the picon scan must end the parse, never pass for a picon
// folder that is empty or has fewer files than it has. Its own program, because it links the
// operator new that fails on the n-th allocation.

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "picons/picon_scan.h"
#include "tests/support/failing_new.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace picon {
namespace {

TEST(ScanOutOfMemory, ThrowsRatherThanListingTooFewPicons) {
    test::ScratchFolder scratch("picon-scan-memory");
    for (int i = 0; i < 40; ++i) {
        test::WriteFile(
            scratch / "E2_Picon" / ("1_0_1_" + std::to_string(i + 1) + "_3EF_1_C00000_0_0_0.png"),
            "x");
    }
    ParseTables full;
    full.SatLongitudeList = {192};
    ScanPiconFolder(full, scratch / "E2_Picon", PiconKind::E2);
    ASSERT_EQ(full.E2PiconList.size(), 40u);

    // Every allocation of the scan in turn fails; each time the scan either throws or, past
    // its last allocation, lists every picon.
    int failures = 0;
    for (long n = 0;; ++n) {
        ParseTables tables;
        tables.SatLongitudeList = {192};
        bool threw = false;
        test::FailAllocationAfter(n);
        try {
            ScanPiconFolder(tables, scratch / "E2_Picon", PiconKind::E2);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        const bool failedOne = test::StopFailingAllocations();
        if (threw) {
            ++failures;
            continue;
        }
        ASSERT_EQ(tables.E2PiconList.size(), 40u) << "allocation " << n << " failed quietly";
        if (!failedOne) break;  // no allocation failed: the scan needed fewer than n
    }
    EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace picon
