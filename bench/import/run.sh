#!/usr/bin/env bash
# Reading speed of the two exports, at the base size and at twice it.
set -euo pipefail
build=${1:-build-bench}
"$build/bench/import/import_bench" --benchmark_counters_tabular=true
