#!/usr/bin/env bash
# Runs every fuzz harness of a fuzz build for SECONDS each, AT_ONCE of them at a time (default
# all), starting from the seed corpus in fuzz/corpus/<name>/ (copied, so the repository stays
# unchanged). Fails when any harness finds a crash, a leak, a timeout or runs out of memory.
# With FUZZ_LOGS set to a folder, each harness's libFuzzer log is kept there as <name>.log.
set -euo pipefail
usage="usage: fuzz/run.sh BUILD_DIR [SECONDS] [AT_ONCE]"
build=$(cd "${1:?$usage}" && pwd)
seconds=${2:-60}
at_once=${3:-0}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
harnesses=("$build"/fuzz/fuzz_*)
if [[ ${#harnesses[@]} -eq 0 ]]; then
  echo "fuzz/run.sh: no harness in $build/fuzz" >&2
  exit 1
fi

# The dictionary of the input format a harness reads, if it has one.
dictionary() {
  case $1 in
    fuzz_tag_scanner | fuzz_tv_prog | fuzz_sat_xml) echo "$here/dict/receiver_xml.dict" ;;
    fuzz_png) echo "$here/dict/png.dict" ;;
    fuzz_jpeg_resize) echo "$here/dict/jpeg.dict" ;;
    fuzz_sheet_csv) echo "$here/dict/sheet_csv.dict" ;;
  esac
}

# One result file per harness: its exit status.
pids=()
for h in "${harnesses[@]}"; do
  name=$(basename "$h")
  dict=$(dictionary "$name")
  options=()
  if [[ -n $dict ]]; then options+=(-dict="$dict"); fi
  mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
  if [[ -d "$here/corpus/$name" ]]; then cp -r "$here/corpus/$name/." "$work/$name/corpus/"; fi
  (
    cd "$work/$name"
    rc=0
    "$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      "${options[@]}" -artifact_prefix="$work/$name/artifacts/" corpus > log 2>&1 || rc=$?
    echo $rc > rc
  ) &
  pids+=($!)
  if [[ $at_once -gt 0 && ${#pids[@]} -ge $at_once ]]; then
    wait "${pids[@]}"
    pids=()
  fi
done
wait

status=0
for h in "${harnesses[@]}"; do
  name=$(basename "$h")
  if [[ $(cat "$work/$name/rc") == 0 ]]; then
    result=ok
  else
    result=FAILED
    status=1
  fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name/log" | grep -o '[0-9]*$' || true)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$work/$name/log" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]*' "$work/$name/log" | tail -n 1 || true)
  echo "$name: $result, ${execs:-?} runs, ${rate:-?} exec/s, ${cov:-cov: ?} after ${seconds}s"
  if [[ -n ${FUZZ_LOGS:-} ]]; then mkdir -p "$FUZZ_LOGS" && cp "$work/$name/log" "$FUZZ_LOGS/$name.log"; fi
  if [[ $result == FAILED ]]; then
    tail -n 40 "$work/$name/log"
    mkdir -p "$build/fuzz-artifacts/$name"
    cp -r "$work/$name/artifacts/." "$build/fuzz-artifacts/$name/" || true
  fi
done
exit $status
