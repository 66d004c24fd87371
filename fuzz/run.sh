#!/usr/bin/env bash
# Runs every fuzz harness of a fuzz build for SECONDS each, all harnesses at once, starting
# from the seed corpus in fuzz/corpus/<name>/ (copied, so the repository stays unchanged).
# Fails when any harness finds a crash, a leak, a timeout or runs out of memory.
set -euo pipefail
build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
harnesses=("$build"/fuzz/fuzz_*)
if [[ ${#harnesses[@]} -eq 0 ]]; then
  echo "fuzz/run.sh: no harness in $build/fuzz" >&2
  exit 1
fi

pids=()
for h in "${harnesses[@]}"; do
  name=$(basename "$h")
  mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
  [[ -d "$here/corpus/$name" ]] && cp -r "$here/corpus/$name/." "$work/$name/corpus/"
  (cd "$work/$name" && "$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/$name/artifacts/" corpus \
      > "$work/$name/log" 2>&1) &
  pids+=($!)
done

status=0
i=0
for h in "${harnesses[@]}"; do
  name=$(basename "$h")
  if wait "${pids[$i]}"; then
    result=ok
  else
    result=FAILED
    status=1
  fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name/log" | grep -o '[0-9]*$' || true)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$work/$name/log" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]*' "$work/$name/log" | tail -n 1 || true)
  echo "$name: $result, ${execs:-?} runs, ${rate:-?} exec/s, ${cov:-cov: ?} after ${seconds}s"
  if [[ $result == FAILED ]]; then
    tail -n 40 "$work/$name/log"
    mkdir -p "$build/fuzz-artifacts/$name"
    cp -r "$work/$name/artifacts/." "$build/fuzz-artifacts/$name/" || true
  fi
  i=$((i + 1))
done
exit $status
