#!/usr/bin/env bash
# The name pass with its suggestions for 10,000 channels against 100,000 picons named by
# channel name must take under 100 ms on one core, and one name of 200 letters with several
# readings each, against 100,000 files that begin as its readings do, under 5 ms.
set -euo pipefail
build=${1:-build-bench}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# One core: the first one this process may run on.
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')
taskset -c "$cpu" "$build/bench/names/name_pass_bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$out" --benchmark_out_format=json
jq -r '
  def median($name): [.benchmarks[] | select(.run_name == $name and .aggregate_name == "median")][0];
  median("BM_NamePass") as $m | median("BM_ManyReadings") as $r
  | "BM_NamePass: 10,000 channels, 100,000 picons \($m.real_time * 10 | round / 10) ms (median of 5), \($m.found) found",
    "BM_ManyReadings: 200 letters, 100,000 files \($r.real_time * 1000 | round / 1000) ms (median of 5), \($r.steps) steps",
    (if $m.real_time < 100 and $r.real_time < 5 then "OK" else "FAIL\n" | halt_error(1) end)
' "$out"
