#pragma once
// An operator new that fails when told to, for the tests that make sure running out of memory
// ends a command rather than passing for an empty folder or a damaged picon, and that a
// command stays within a memory limit. A test program that links picon_failing_new has every
// allocation through it, on every thread.

#include <cstddef>

namespace picon::test {

// From now on `allowed` allocations succeed and the next one throws std::bad_alloc; below 0
// none ever fails.
void FailAllocationAfter(long allowed);

// Whether the allocation that was to fail was made since FailAllocationAfter; ends the
// failing, so that whatever follows allocates as usual.
bool StopFailingAllocations();

// From now on an allocation fails when the bytes held through operator new would pass `bytes`
// (0: no limit), as a process under a memory limit meets it; PeakHeldBytes is the most they
// reached since.
void LimitHeldBytes(size_t bytes);
size_t PeakHeldBytes();

}  // namespace picon::test
