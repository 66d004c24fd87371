#!/usr/bin/env bash
# The parse of a tv_prog.xml whose channels repeat 400 service keys under distinct names (see
# make-repeated-keys.sh): its peak memory must grow with the list, 40 MB of list in under
# 400 MB, 200 MB in under 3 GB and 15 s. Peak resident set and times from /usr/bin/time.
set -euo pipefail
build=${1:-build-bench}
binary="$build/picon-converter"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for case in "40 409600 999" "200 3145728 15"; do
  read -r megabytes kilobytes seconds <<<"$case"
  "$here/make-repeated-keys.sh" "$work/list" "$megabytes"
  /usr/bin/time -f '%M %e %U' -o "$work/time" "$binary" batch --dir "$work/list" >/dev/null 2>&1
  read -r rss elapsed user <"$work/time"
  verdict=OK
  if ((rss >= kilobytes)) || [[ $(echo "$elapsed >= $seconds" | bc) == 1 ]]; then
    verdict=FAIL
    status=1
  fi
  echo "repeated keys, $megabytes MB: peak $((rss / 1024)) MB, ${elapsed} s (user ${user} s) $verdict"
done
exit $status
