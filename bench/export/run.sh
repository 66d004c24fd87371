#!/usr/bin/env bash
# The export benchmark: picons per second of the export, the floor and the two peers.
set -euo pipefail
build=${1:-build-bench}
exec "$build/bench/export/export_bench" --benchmark_counters_tabular=true
