#!/usr/bin/env bash
# The overview page on 10,000 channels with real picture files: first paint, every cell in
# view, the longest paint while scrolling end to end, peak memory. Offscreen, no display
# (under xvfb-run with the xcb platform the figures are the same within noise).
set -euo pipefail
build=${1:-build-bench}
work=${PICON_BENCH_DIR:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)

"$here/../cli/make-folder.sh" "$work" 10000 100000
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
"$build/bench/overview/overview_bench" --fill "$work"
for run in 1 2 3; do
  echo "-- run $run"
  "$build/bench/overview/overview_bench" "$work"
done
[[ -n "${PICON_BENCH_DIR:-}" ]] || rm -rf "$work"
