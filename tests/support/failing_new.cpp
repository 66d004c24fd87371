#include "tests/support/failing_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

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

namespace picon::test {

void FailAllocationAfter(long allowed) { gAllocationsLeft = allowed; }

bool StopFailingAllocations() { return gAllocationsLeft.exchange(-1) < 0; }

}  // namespace picon::test
