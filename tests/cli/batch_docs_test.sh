#!/usr/bin/env bash
# batch_docs_test.sh PROGRAM SOURCE_ROOT: the batch command's options are the same in its usage
# (`batch --help`), in the option table of docs/batch.md, and in the synopsis that
# docs/batch.md, docs/picon-converter.1.md and README.md each show; the three synopses are
# one text.
set -euo pipefail
program=$1
root=$2
failed=0

# The synopsis: from the line "    picon-converter batch [" to the last indented "[" line after it.
synopsis() {
  awk '/^    picon-converter batch \[/ { on = 1 }
       on && !/^ +(picon-converter batch )?\[/ { exit }
       on { print }' "$1"
}
options() { grep -o -- '--[a-z][a-z-]*' | LC_ALL=C sort -u; }

usage=$("$program" batch --help | grep -E '^  --' | options)
table=$(grep -E '^\| `--' "$root/docs/batch.md" | cut -d'|' -f2 | options)
if [[ $usage != "$table" ]]; then
  echo "FAIL: batch --help and the option table of docs/batch.md differ:"
  diff <(echo "$usage") <(echo "$table") || true
  failed=1
fi
reference=$(synopsis "$root/docs/batch.md")
[[ -n $reference ]] || { echo "FAIL: no synopsis in docs/batch.md"; exit 1; }
in_synopsis=$(echo "$reference" | options)
expected=$(echo "$usage" | grep -vx -- '--help')
if [[ $in_synopsis != "$expected" ]]; then
  echo "FAIL: the synopsis of docs/batch.md and batch --help name other options:"
  diff <(echo "$expected") <(echo "$in_synopsis") || true
  failed=1
fi
for doc in README.md docs/picon-converter.1.md; do
  if [[ $(synopsis "$root/$doc") != "$reference" ]]; then
    echo "FAIL: the batch synopsis of $doc is not the one of docs/batch.md:"
    diff <(echo "$reference") <(synopsis "$root/$doc") || true
    failed=1
  fi
done
exit $failed
