#pragma once
// What every harness needs besides the code under test: a check that stops the run with its
// reason, a scratch folder for pictures written to disk, and a count of tag marks.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "tests/support/scratch_folder.h"

namespace fuzzcheck {

// A broken promise of the code under test: libFuzzer keeps the input that caused it.
inline void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "failed: %s\n", what);
        std::abort();
    }
}

// A folder of its own below the temporary folder, removed when the fuzzer ends.
using TempDir = picon::test::ScratchFolder;

// How often `mark` occurs in `text`, overlapping occurrences included.
inline size_t Count(std::string_view text, std::string_view mark) {
    size_t n = 0;
    for (size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace fuzzcheck
