#!/usr/bin/env bash
# Renders the program's icon, data/icons/picon-converter.svg, into the PNGs of the hicolor theme
# and the Windows .ico beside it. The renders are committed, so a build needs neither tool;
# run this after changing the drawing (needs rsvg-convert from librsvg2-bin, and ImageMagick).
set -euo pipefail
"$(dirname "$0")/install-deps.sh" --icons
cd "$(dirname "$0")/../data/icons"
sizes=(16 22 24 32 48 64 128 256)
for s in "${sizes[@]}"; do
  mkdir -p "hicolor/${s}x${s}/apps"
  rsvg-convert -w "$s" -h "$s" picon-converter.svg -o "hicolor/${s}x${s}/apps/picon-converter.png"
  # No timestamps or other text chunks: the same drawing renders the same bytes.
  convert "hicolor/${s}x${s}/apps/picon-converter.png" -strip -define png:exclude-chunks=date,time \
    "hicolor/${s}x${s}/apps/picon-converter.png"
done
ico_parts=()
for s in 16 24 32 48 64 128 256; do ico_parts+=("hicolor/${s}x${s}/apps/picon-converter.png"); done
convert "${ico_parts[@]}" picon-converter.ico
