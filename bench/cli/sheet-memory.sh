#!/usr/bin/env bash
# The contact sheet's peak memory on 2,000 matched picons that are all empty files, each one
# a crossed plate: the page plus a constant, under 60 MB. Peak resident set from /usr/bin/time.
set -euo pipefail
build=${1:-build-bench}
binary="$build/picon-converter"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 1,600 E2 picons for the first half of the channels, 400 Spark ones: 2,000 matched.
"$here/make-folder.sh" "$work/folder" 4000 3200
/usr/bin/time -f '%M %e' -o "$work/time" \
  "$binary" batch --dir "$work/folder" --sheet "$work/sheet.html" >"$work/out" 2>&1
read -r rss elapsed <"$work/time"
page=$(stat -c %s "$work/sheet.html")
verdict=OK
((rss < 60 * 1024)) || verdict=FAIL
echo "contact sheet, 2,000 empty picons: peak $((rss / 1024)) MB, page $((page / 1024)) KB, ${elapsed} s $verdict"
[[ $verdict == OK ]]
