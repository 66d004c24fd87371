#!/usr/bin/env bash
# Runs inside xvfb-run from scripts/test-windows.sh: starts the Windows program under Wine in
# a working folder, waits for its window, checks the window's title and client size, starts it
# again to check the faces it asks for, and takes the screenshot. Reads PICON_WINDOW_PROGRAM, PICON_WINDOW_FOLDER, PICON_SCREENSHOT and, when it
# is set, PICON_SCREENSHOT_DRIVER with PICON_SCREENSHOT_FOLDER (the window parsed on the picon
# page, for the picture).
set -euo pipefail

title='Конвертер пиконов Korvex'
want_size=561x345

# find_window PID: the X window whose name is the title; prints its id.
find_window() {
  local id
  for _ in $(seq 1 120); do
    id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" | awk '{print $1}' | head -n 1)
    if [[ -n "$id" ]]; then
      printf '%s' "$id"
      return 0
    fi
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.5
  done
  return 1
}

cd "$PICON_WINDOW_FOLDER"
wine "$PICON_WINDOW_PROGRAM" >/dev/null 2>&1 &
pid=$!
if ! id=$(find_window "$pid"); then
  echo "no window titled \"$title\" appeared" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
sleep 2  # drawn
size=$(xwininfo -id "$id" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
echo "window \"$title\": $size (client area; wanted $want_size)" >&2
if [[ -z "${PICON_SCREENSHOT_DRIVER:-}" ]]; then
  import -window "$id" "$PICON_SCREENSHOT"
fi
kill "$pid" 2>/dev/null || true
wineserver -k 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[[ "$size" == "$want_size" ]] || {
  echo "the window's client size is $size, not $want_size" >&2
  exit 1
}

# Started again, now that Wine has recorded the host's fonts in the prefix: every face the window
# asks GDI for is named in plain letters (a name read from freed memory comes out as escapes,
# L"\aba8\07f1..."), and its own face is among them, so the settings page keeps its captions.
face_log=$(mktemp)
WINEDEBUG=-all,trace+font wine "$PICON_WINDOW_PROGRAM" >/dev/null 2>"$face_log" &
pid=$!
if ! id=$(find_window "$pid"); then
  echo "started again, no window titled \"$title\" appeared" >&2
  exit 1
fi
sleep 2
kill "$pid" 2>/dev/null || true
wineserver -k 2>/dev/null || true
wait "$pid" 2>/dev/null || true
faces=$(grep -o 'font_SelectFont L"[^"]*"' "$face_log" | sed 's/^font_SelectFont L//' | sort | uniq -c)
rm -f "$face_log"
echo "faces the window asked for, started again:" $faces >&2
if grep -q '\\' <<<"$faces"; then
  echo "the window asked GDI for a face name that is no name" >&2
  exit 1
fi
grep -qF '"DejaVu Sans Condensed"' <<<"$faces" || {
  echo "the window never asked for its face, DejaVu Sans Condensed" >&2
  exit 1
}

if [[ -n "${PICON_SCREENSHOT_DRIVER:-}" ]]; then
  wine "$PICON_SCREENSHOT_DRIVER" "$(winepath -w "$PICON_SCREENSHOT_FOLDER")" 20 >/dev/null 2>&1 &
  pid=$!
  id=$(find_window "$pid") || {
    echo "the screenshot driver showed no window" >&2
    exit 1
  }
  sleep 8  # parsed and drawn
  import -window "$id" "$PICON_SCREENSHOT"
  kill "$pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
fi
echo "screenshot: $PICON_SCREENSHOT" >&2
