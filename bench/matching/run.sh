#!/usr/bin/env bash
# The six passes over 10,000 channels and 100,000 picons in each folder must take under 200 ms,
# and ten times the picons may cost at most about ten times the time (12x allowed for caches).
set -euo pipefail
build=${1:-build-bench}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# One core: the first one this process may run on.
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')
taskset -c "$cpu" "$build/bench/matching/matching_bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$out" --benchmark_out_format=json
jq -r '
  [.benchmarks[] | select(.aggregate_name == "median") | {key: .run_name, value: .real_time}]
  | from_entries as $t
  | ["BM_SixPassesE2First", "BM_SixPassesSparkFirst"][] as $b
  | $t["\($b)/100000"] as $big
  | ($big / $t["\($b)/10000"]) as $growth
  | "\($b): 100,000 picons \($big * 10 | round / 10) ms, 10k -> 100k picons x\($growth * 100 | round / 100)",
    (if $big < 200 and $growth <= 12 then "OK" else "FAIL\n" | halt_error(1) end)
' "$out"
"$(dirname "$0")/repeated-keys.sh" "$build"
