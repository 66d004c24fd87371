/*
 * Counts the processors in the process's affinity mask through the Linux or Windows call, falling
 * back to the standard library's count where that call fails or the platform is another one.
 */
#include "fileio/cores.h"

#include <algorithm>
#include <bit>
#include <thread>

#include "fileio/windows_api.h"
#ifdef __linux__
#include <sched.h>
#endif

namespace picon {

int AllowedCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#elif defined(_WIN32)
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return std::popcount(static_cast<unsigned long long>(process));
#endif
    // hardware_concurrency may return 0 for an unknown count, hence the floor of 1.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace picon
