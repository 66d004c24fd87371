#!/usr/bin/env bash
# The export benchmark: picons per second of the export, the floor and the two peers.
# Further arguments go to the benchmark (for example --benchmark_repetitions=3).
set -euo pipefail
build=${1:-build-bench}
shift || true
exec "$build/bench/export/export_bench" --benchmark_counters_tabular=true "$@"
