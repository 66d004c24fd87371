#include "tests/support/failing_new.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#ifdef _WIN32
#define PICON_BLOCK_SIZE(p) _msize(p)
#else
#define PICON_BLOCK_SIZE(p) malloc_usable_size(p)
#endif

namespace {

// Allocations still allowed before the next one fails; below 0 none ever fails.
std::atomic<long> gAllocationsLeft{-1};

// The bytes held through operator new, as malloc counts its blocks, the most they reached since
// the limit was set, and the limit (0: none).
std::atomic<size_t> gHeld{0};
std::atomic<size_t> gPeak{0};
std::atomic<size_t> gLimit{0};

}  // namespace

void* operator new(std::size_t size) {
    long left = gAllocationsLeft.load();
    while (left >= 0 && !gAllocationsLeft.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 0) throw std::bad_alloc();
    void* p = std::malloc(size != 0 ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    const size_t block = PICON_BLOCK_SIZE(p);
    const size_t held = gHeld.fetch_add(block) + block;
    const size_t limit = gLimit.load();
    if (limit != 0 && held > limit) {
        gHeld.fetch_sub(block);
        std::free(p);
        throw std::bad_alloc();
    }
    size_t peak = gPeak.load();
    while (held > peak && !gPeak.compare_exchange_weak(peak, held)) {
    }
    return p;
}

// The memory comes from malloc above, so free is its match, whatever GCC infers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    gHeld.fetch_sub(PICON_BLOCK_SIZE(p));
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

namespace picon::test {

void FailAllocationAfter(long allowed) { gAllocationsLeft = allowed; }

bool StopFailingAllocations() { return gAllocationsLeft.exchange(-1) < 0; }

void LimitHeldBytes(size_t bytes) {
    gLimit = bytes;
    gPeak = gHeld.load();
}

size_t PeakHeldBytes() { return gPeak.load(); }

}  // namespace picon::test
