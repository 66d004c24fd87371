#!/usr/bin/env bash
# The whole batch command, end to end, on a working folder of 10,000 channels and 100,000
# picon files: parse, every report, output to a file. Needs hyperfine.
set -euo pipefail
build=${1:-build-bench}
binary="$build/picon-converter"
work=${PICON_BENCH_DIR:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)

"$here/make-folder.sh" "$work" 10000 100000
hyperfine --warmup 2 --runs 10 \
  "$binary batch --dir $work --report 0 --report 1 --report 2 --report 3 --report 4 >/dev/null 2>&1"
[[ -n "${PICON_BENCH_DIR:-}" ]] || rm -rf "$work"
"$here/sheet-memory.sh" "$build"
