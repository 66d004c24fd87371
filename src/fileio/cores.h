#pragma once
// How many processors the program may run on.

namespace picon {

// The processors this process is allowed to run on: its affinity (taskset, a container's CPU
// set, the Windows affinity mask), not the machine's count, so that a pool sized from it does
// not crowd a few allowed cores with threads. At least 1.
int AllowedCores();

}  // namespace picon
