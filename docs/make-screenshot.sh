#!/usr/bin/env bash
# Takes docs/screenshot.png: the window on the demo working folder, parsed, on the picon
# page, drawn by a virtual X server whose screen is exactly the window's size.
# Usage: docs/make-screenshot.sh [build dir]   (needs xvfb and imagemagick)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target screenshot_driver make-demo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/make-demo" "$work/work"
xvfb-run -a -s "-screen 0 561x345x24" bash -c "
  '$build/tests/app/screenshot_driver' '$work/work' 8 &
  sleep 5
  import -window root '$root/docs/screenshot.png'
  wait"
echo "written: $root/docs/screenshot.png"
