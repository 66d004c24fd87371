#!/usr/bin/env bash
# demo_unchanged_test.sh BUILD EXPECTED: the demo folder as it was before SNP_Picon/ and the
# choices file existed gives, byte for byte, what the program printed and wrote for it then.
# EXPECTED holds that output: the stdout and stderr of `batch --report N` (N = 0..4, run in
# the folder; @DIR@ stands for the folder), stdout and stderr together of `batch --export` and
# `batch --export --keep-size`, and the SHA-256 sums of the folder and of to_Korvex/.
# A user who uses none of the later features must see no difference, and no new file.
set -euo pipefail
build=$(cd "$1" && pwd)
expected=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
sums() { (cd "$1" && find . -type f | LC_ALL=C sort | xargs -d '\n' sha256sum); }
folders() { (cd "$1" && find . -type d | LC_ALL=C sort); }

demo=$scratch/demo
"$build/make-demo" "$demo" >/dev/null 2>&1
rm -rf "$demo/SNP_Picon" "$demo/to_Korvex" "$demo/picon-choices.txt"
if ! sums "$demo" | cmp -s - "$expected/demo.sha256"; then
  sums "$demo" | diff "$expected/demo.sha256" - || true
  echo "FAIL: make-demo no longer writes the folder the expected output was made from"
  exit 1
fi

folders "$demo" >"$scratch/folders"
cd "$demo"
for n in 0 1 2 3 4; do
  status=0
  "$build/picon-converter" batch --report "$n" >"$scratch/out" 2>"$scratch/err" || status=$?
  [[ $status == 0 ]] || fail "batch --report $n exited with $status"
  sed "s|^@DIR@/|$demo/|" "$expected/report$n.stdout" | cmp -s - "$scratch/out" ||
    fail "batch --report $n: stdout differs"
  cmp -s "$expected/report$n.stderr" "$scratch/err" || fail "batch --report $n: stderr differs"
done
sums "$demo" | cmp -s - "$expected/demo.sha256" || fail "batch --report wrote into the folder"
folders "$demo" | cmp -s - "$scratch/folders" || fail "batch --report made a folder"

export_and_compare() {  # export_and_compare NAME OPTIONS...
  local name=$1
  shift
  local status=0
  "$build/picon-converter" batch --export "$@" >"$scratch/out" 2>&1 || status=$?
  [[ $status == 0 ]] || fail "batch --export${*:+ $*} exited with $status"
  cmp -s "$expected/$name.out" "$scratch/out" || fail "batch --export${*:+ $*}: output differs"
  sums to_Korvex | cmp -s - "$expected/$name.sha256" || fail "batch --export${*:+ $*}: to_Korvex differs"
  rm -rf to_Korvex
  sums "$demo" | cmp -s - "$expected/demo.sha256" || fail "batch --export${*:+ $*} wrote beside to_Korvex"
  folders "$demo" | cmp -s - "$scratch/folders" || fail "batch --export${*:+ $*} made a folder"
}
export_and_compare export
export_and_compare export-keep-size --keep-size
exit $failed
