#!/usr/bin/env bash
# Scanning a folder of 100,000 picon files may take at most twice the time of listing it.
set -euo pipefail
build=${1:-build-bench}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bench/picons/picon_scan_bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$out" --benchmark_out_format=json
jq -r '
  [.benchmarks[] | select(.aggregate_name == "median") | {key: .run_name, value: .real_time}]
  | from_entries as $t
  | ($t.BM_ScanPiconFolder / $t.BM_ListFolder) as $r
  | "scan / listing (medians): \($r * 100 | round / 100)",
    (if $r <= 2 then "OK: within 2x" else "FAIL: more than 2x\n" | halt_error(1) end)
' "$out"
