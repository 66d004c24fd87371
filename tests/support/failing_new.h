#pragma once
// An operator new that fails when told to, for the tests that make sure running out of memory
// ends a command rather than passing for an empty folder or a damaged picon. A test program
// that links picon_failing_new has every allocation through it, on every thread.

namespace picon::test {

// From now on `allowed` allocations succeed and the next one throws std::bad_alloc; below 0
// none ever fails.
void FailAllocationAfter(long allowed);

// Whether the allocation that was to fail was made since FailAllocationAfter; ends the
// failing, so that whatever follows allocates as usual.
bool StopFailingAllocations();

}  // namespace picon::test
