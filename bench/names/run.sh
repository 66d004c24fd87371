#!/usr/bin/env bash
# The name pass with its suggestions for 10,000 channels against 100,000 picons named by
# channel name must take under 100 ms on one core.
set -euo pipefail
build=${1:-build-bench}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# One core: the first one this process may run on.
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')
taskset -c "$cpu" "$build/bench/names/name_pass_bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$out" --benchmark_out_format=json
jq -r '
  [.benchmarks[] | select(.aggregate_name == "median")][0] as $m
  | "BM_NamePass: 10,000 channels, 100,000 picons \($m.real_time * 10 | round / 10) ms (median of 5), \($m.found) found",
    (if $m.real_time < 100 then "OK" else "FAIL\n" | halt_error(1) end)
' "$out"
