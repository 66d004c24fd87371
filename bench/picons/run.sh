#!/usr/bin/env bash
# Scanning a folder of 100,000 picon files may take at most twice the time of listing it.
# Repetitions of the two are interleaved so that a busy machine slows both alike.
set -euo pipefail
build=${1:-build-bench}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bench/picons/picon_scan_bench" --benchmark_repetitions=10 \
  --benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json
jq -r '
  def median: sort | if length % 2 == 1 then .[length / 2 | floor]
                     else (.[length / 2 - 1] + .[length / 2]) / 2 end;
  [.benchmarks[] | select(.run_type == "iteration")] | group_by(.run_name)
  | map({key: .[0].run_name, value: {median: (map(.real_time) | median),
                                      min: (map(.real_time) | min)}})
  | from_entries as $t
  | ($t.BM_ScanPiconFolder.median / $t.BM_ListFolder.median) as $r
  | ($t.BM_ScanPiconFolder.min / $t.BM_ListFolder.min) as $m
  | "scan / listing: median \($r * 100 | round / 100), fastest \($m * 100 | round / 100)",
    (if $r <= 2 then "OK: within 2x" else "FAIL: more than 2x\n" | halt_error(1) end)
' "$out"
