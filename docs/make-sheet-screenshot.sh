#!/usr/bin/env bash
# Takes docs/contact-sheet.png and docs/contact-sheet-phone.png: the contact sheet of the demo working folder as Debian's
# Chromium shows it, headless, and checks the page with tidy first.
# Usage: docs/make-sheet-screenshot.sh [build dir]   (needs chromium and tidy)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)  # the page is made from inside the demo folder
cmake --build "$build" --target picon-converter make-demo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/make-demo" "$work/work"
(cd "$work/work" && "$build/picon-converter" batch --sheet picons.html >/dev/null 2>&1)
tidy -q -e -utf8 "$work/work/picons.html"
sandbox=()
[[ $(id -u) -eq 0 ]] && sandbox=(--no-sandbox)  # Chromium refuses to run as root otherwise
# A desktop window and a phone's screen.
for shot in contact-sheet:900,1150 contact-sheet-phone:390,844; do
  chromium --headless --disable-gpu --disable-background-networking --disable-component-update \
    --disable-sync --no-first-run --user-data-dir="$work/profile" "${sandbox[@]}" \
    --hide-scrollbars --screenshot="$root/docs/${shot%%:*}.png" --window-size="${shot#*:}" \
    "file://$work/work/picons.html" 2>/dev/null
  echo "written: $root/docs/${shot%%:*}.png"
done
