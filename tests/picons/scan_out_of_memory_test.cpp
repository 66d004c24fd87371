// Running out of memory during the picon scan must end the parse, never pass for a picon
// folder that is empty or has fewer files than it has. Its own program, because it replaces
// the global operator new to fail on the n-th allocation.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "picons/picon_scan.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {

// Allocations still allowed before the next one fails; below 0 none ever fails.
std::atomic<long> gAllocationsLeft{-1};

}  // namespace

void* operator new(std::size_t size) {
    long left = gAllocationsLeft.load();
    while (left >= 0 && !gAllocationsLeft.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 0) throw std::bad_alloc();
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

// The memory comes from malloc above, so free is its match, whatever GCC infers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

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
        gAllocationsLeft = n;
        try {
            ScanPiconFolder(tables, scratch / "E2_Picon", PiconKind::E2);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        const bool failedOne = gAllocationsLeft < 0;
        gAllocationsLeft = -1;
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
