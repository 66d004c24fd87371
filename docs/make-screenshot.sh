#!/usr/bin/env bash
# Takes docs/screenshot.png: the window on the demo working folder, parsed, on the picon
# page, and docs/overview.png and docs/overview-without-picon.png: the overview page with
# every channel and with the channels without picon, each drawn by a virtual X server whose
# screen is exactly the window's size; docs/overview-window.png: the overview in its own
# window on a screen of 1200 x 800.
# Usage: docs/make-screenshot.sh [build dir]   (needs xvfb and imagemagick)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target screenshot_driver make-demo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/make-demo" "$work/work"
# name:page[:filter]
for shot in screenshot:2 overview:3:0 overview-without-picon:3:1 overview-window:4; do
  IFS=: read -r name page filter <<<"$shot"
  screen=561x345
  [ "$name" = overview-window ] && screen=1200x800
  xvfb-run -a -s "-screen 0 ${screen}x24" bash -c "
    '$build/tests/app/screenshot_driver' '$work/work' 8 $page $filter &
    sleep 5
    import -window root '$root/docs/$name.png'
    wait"
  echo "written: $root/docs/$name.png"
done
