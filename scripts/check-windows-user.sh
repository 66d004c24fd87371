#!/usr/bin/env bash
# Runs inside xvfb-run from scripts/test-windows.sh: the Windows build as a new user meets it,
# under Wine, each step checked and the pictures taken for the README:
#  1. the zip unpacked into a working folder, as README-ru.txt says, and picon-converter.exe
#     started there as a double-click starts it; «Парсинг», then «Сохранить пиконы в формате
#     Спарк»: to_Korvex/ holds what the Linux batch export writes (picture: the window and
#     its message box, docs/screenshot-windows-export.png);
#  2. a folder that does not exist on the command line: a message box, and exit status 2 once
#     it is closed (docs/screenshot-windows-bad-folder.png);
#  3. a folder as the settings page shows it, quoted with its trailing backslash, from a
#     command file: the window opens on it;
#  4. the installer: silent install (/S); the program, its read-me for installer users, the
#     licences, the Start menu entries (the window, the console), the desktop shortcut, the
#     publisher in the version resources and the entry of "Programs and Features" are there;
#     the program starts from the menu entry; silent uninstall leaves none of them but the
#     program's own data; the uninstaller by hand with the data ticked removes that too
#     (docs/screenshot-windows-uninstall-{1,2,3}.png);
#  5. the installer's pages, clicked through (docs/screenshot-windows-setup-{1,2,3,4}.png), and
#     the console entry (docs/screenshot-windows-console-entry.png);
#  6. the console program in a console window (docs/screenshot-windows-console.png).
#
# Reads PICON_ZIP, PICON_SETUP, PICON_LINUX_BUILD (the Linux program and make-demo), PICON_WORK
# (a scratch folder) and PICON_SHOTS (where the pictures go); WINEPREFIX is a fresh prefix.
# Prints "passed: ..." or "FAILED: ..." for each check and exits with the number that failed.
set -euo pipefail

title='Конвертер пиконов Korvex'
window_size=561x345
failed=0
pass() { echo "passed: $*" >&2; }
fail() {
  echo "FAILED: $*" >&2
  failed=$((failed + 1))
}
check() {  # check WHAT COMMAND...
  if "${@:2}"; then pass "$1"; else fail "$1"; fi
}

# wait_window TITLE [SIZE | not-SIZE]: the id of the first X window so named (and of that size,
# or of any other), within a minute.
wait_window() {
  local want=$1 size=${2:-} line
  for _ in $(seq 1 120); do
    while read -r line; do
      local id geometry
      id=$(awk '{print $1}' <<<"$line")
      geometry=$(grep -oE '[0-9]+x[0-9]+\+' <<<"$line" | head -n 1)
      geometry=${geometry%+}
      if [[ -z "$size" || "$size" == "$geometry" ||
        ("$size" == not-* && "${size#not-}" != "$geometry") ]]; then
        printf '%s' "$id"
        return 0
      fi
    done < <(xwininfo -root -tree 2>/dev/null | grep -F "\"$want\"" || true)
    sleep 0.5
  done
  return 1
}

# geometry ID: WIDTH HEIGHT X Y of a window on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print w, h, x, y}'
}

# Clicks at X,Y inside a window (no window manager runs, so keys would go astray).
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# Presses a message box's one button, at the right of its bottom row.
close_box() {
  local w h x y
  read -r w h x y < <(geometry "$1")
  click "$1" $((w - 50)) $((h - 23))
}

stop_wine() {
  wineserver -k 2>/dev/null || true
  sleep 1
}

# Wine processes started outside this display (wineboot, say) keep a session that can draw no
# window: start a session of its own.
stop_wine

shots=$PICON_SHOTS
demo() { "$PICON_LINUX_BUILD/make-demo" "$1" >/dev/null 2>&1; }

# ---- 1. the zip as the read-me says ----
folder="$PICON_WORK/Мои пиконы"
demo "$folder"
cp -a "$folder" "$PICON_WORK/linux"
(cd "$PICON_WORK/linux" && "$PICON_LINUX_BUILD/picon-converter" batch --export >/dev/null 2>&1)
(cd "$folder" && unzip -q "$PICON_ZIP")
check "the zip unpacked into the working folder puts the program beside from_Korvex" \
  test -f "$folder/picon-converter.exe" -a -d "$folder/from_Korvex"
# Explorer starts a program in its own folder.
(cd "$folder" && wine picon-converter.exe >/dev/null 2>&1) &
if id=$(wait_window "$title" "$window_size"); then
  sleep 2
  click "$id" 183 11  # the tab «Парсинг XML»
  sleep 1
  click "$id" 41 36  # «Парсинг»
  sleep 5
  click "$id" 258 11  # the tab «Пиконы»
  sleep 1
  click "$id" 112 248  # «Сохранить пиконы в формате Спарк»
  if box=$(wait_window "$title" "not-$window_size"); then
    sleep 2
    read -r w h x y < <(geometry "$id")
    import -window root -crop "${w}x${h}+${x}+${y}" "$shots/screenshot-windows-export.png"
    close_box "$box"
    check "parsed and exported from the unpacked zip: to_Korvex as the Linux export writes it" \
      diff -r "$PICON_WORK/linux/to_Korvex" "$folder/to_Korvex"
  else
    fail "no message box after the export in the unpacked zip's window"
  fi
else
  fail "the unpacked zip's window did not open"
fi
stop_wine
wait || true

# ---- 2. a folder that does not exist ----
app=$folder
(cd "$PICON_WORK" && status=0 && wine "$app/picon-converter.exe" 'C:\нет такой папки' \
  >/dev/null 2>&1 || status=$?
  echo "$status" >"$PICON_WORK/status") &
if box=$(wait_window "$title" "not-$window_size"); then
  sleep 2
  read -r w h x y < <(geometry "$box")
  import -window root -crop "$((w + 40))x$((h + 40))+$((x - 20))+$((y - 20))" \
    "$shots/screenshot-windows-bad-folder.png"
  close_box "$box"
  wait || true
  check "a folder that does not exist: a message box, then exit status 2" \
    test "$(cat "$PICON_WORK/status")" = 2
else
  fail "a folder that does not exist: no message box"
fi
stop_wine

# ---- 3. the folder quoted with its trailing backslash ----
quoted="$PICON_WORK/My picons"
demo "$quoted"
printf '@picon-converter.exe "%s\\"\r\n' "$(winepath -w "$quoted")" >"$app/shortcut.cmd"
(cd "$app" && wine cmd /c shortcut.cmd >/dev/null 2>&1) &
if wait_window "$title" "$window_size" >/dev/null; then
  pass "\"...\\My picons\\\" (quoted, trailing backslash): the window opens on the folder"
else
  fail "\"...\\My picons\\\" (quoted, trailing backslash): no window"
fi
stop_wine
wait || true

# ---- 4. the installer, silently there and back ----
wine "$PICON_SETUP" /S >/dev/null 2>&1 || fail "the silent install ended with status $?"
wineserver -w
user=$(ls "$WINEPREFIX/drive_c/users" | grep -vx Public | head -n 1)
home="$WINEPREFIX/drive_c/users/$user"
installed="$home/AppData/Local/Programs/picon-converter"
menu="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
entry="$menu/$title.lnk"
console_entry="$menu/$title — командная строка.lnk"
desktop_entry="$home/Desktop/$title.lnk"
data="$home/AppData/Local/picon-converter"
publisher='Разработчики picon-converter'
# Whether FILE holds TEXT as UTF-16 (the strings of a version resource).
holds_utf16() { python3 -c 'import sys; sys.exit(sys.argv[2].encode("utf-16-le") not in open(sys.argv[1], "rb").read())' "$1" "$2"; }
key='HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\picon-converter'
# Every file of the zip, and the uninstaller beside them.
all_installed() {
  diff <(unzip -Z1 "$PICON_ZIP" | sed 's|/$||' | sort) \
    <(cd "$installed" && find . -mindepth 1 ! -name uninstall.exe -printf '%P\n' | sort) &&
    test -f "$installed/uninstall.exe"
}
# The entry of "Programs and Features", as regedit exports it (UTF-16), in key.txt.
registered() {
  rm -f "$PICON_WORK/key.reg" "$PICON_WORK/key.txt"
  wine regedit /E "$(winepath -w "$PICON_WORK/key.reg")" "$key" >/dev/null 2>&1 &&
    [[ -s "$PICON_WORK/key.reg" ]] &&
    python3 -c 'import sys; print(open(sys.argv[1], "rb").read().decode("utf-16"))' \
      "$PICON_WORK/key.reg" >"$PICON_WORK/key.txt"
}
listed() {
  registered && grep -qF "\"DisplayName\"=\"$title\"" "$PICON_WORK/key.txt" &&
    grep -qF 'uninstall.exe\" /S"' "$PICON_WORK/key.txt" &&
    grep -qF "\"Publisher\"=\"$publisher\"" "$PICON_WORK/key.txt"
}
check "installed for the user: every file of the zip, and the uninstaller" all_installed
check "the installed read-me is the installer's, not the zip's" \
  grep -qF "Программа установлена для текущего пользователя" "$installed/README-ru.txt"
check "the zip's read-me tells to unpack it" \
  bash -c 'unzip -p "$1" README-ru.txt | grep -qF "Установка не нужна"' - "$PICON_ZIP"
check "the Start menu entry «$title»" test -f "$entry"
check "the Start menu entry for the console program" test -f "$console_entry"
check "the desktop shortcut (ticked by default)" test -f "$desktop_entry"
check "listed in Programs and Features as «$title», by «$publisher», to be uninstalled with /S" listed
for file in "$PICON_SETUP" "$installed/picon-converter.exe" "$installed/picon-converter-cli.exe"; do
  check "$(basename "$file"): publisher and copyright in its version resource" \
    holds_utf16 "$file" "© 2026 $publisher"
done
for file in ICU.txt NOTICE.txt GCC-runtime.txt mingw-w64.txt; do
  check "licenses/$file is there" test -s "$installed/licenses/$file"
done
check "ICU's own licence, with double-conversion's notice" \
  bash -c 'grep -q "UNICODE LICENSE V3\|UNICODE, INC. LICENSE AGREEMENT" "$1" && grep -q "double-conversion" "$1"' - \
  "$installed/licenses/ICU.txt"
check "the acknowledgements of the libjpeg and FreeType licences" \
  bash -c 'grep -q "Independent JPEG Group" "$1" && grep -q "The FreeType Project" "$1"' - \
  "$installed/licenses/NOTICE.txt"
check "every library's licence file starts with the Debian package it came from" \
  bash -c 'for f in "$1"/licenses/*.txt; do case $(basename "$f") in LGPL-3.txt|GPL-3.txt|NOTICE.txt) continue;; esac
    head -n 1 "$f" | grep -q "Debian'"'"'s" || { echo "$f" >&2; exit 1; }; done' - "$installed"
wine start /unix "$entry" >/dev/null 2>&1 &
window_opens() { wait_window "$title" "$window_size" >/dev/null; }
check "the program starts from the menu entry" window_opens
stop_wine
wait || true
# The program's own data, as an export leaves it: kept by an uninstall unless asked.
mkdir -p "$data" && echo record >"$data/export-record"
wine "$installed/uninstall.exe" /S >/dev/null 2>&1 || fail "the silent uninstall ended with status $?"
wineserver -w
check "uninstalled: no program folder left" test ! -e "$installed"
check "uninstalled: no menu entries and no desktop shortcut left" \
  test ! -e "$entry" -a ! -e "$console_entry" -a ! -e "$desktop_entry"
unlisted() { ! registered; }
check "uninstalled: no entry in Programs and Features left" unlisted
check "uninstalled: the program's own data kept, as its box is unticked by default" \
  test -f "$data/export-record"
stop_wine

# ---- 4b. the uninstaller's pages, the data ticked for removal ----
wine "$PICON_SETUP" /S >/dev/null 2>&1 || fail "the second silent install ended with status $?"
wineserver -w
wine "$installed/uninstall.exe" >/dev/null 2>&1 &
# NSIS puts a space after the uninstaller's caption.
if id=$(wait_window "Удаление программы «$title» "); then
  sleep 3
  import -window "$id" "$shots/screenshot-windows-uninstall-1.png"
  click "$id" 420 338  # «Далее >»
  sleep 3
  click "$id" 222 162  # the box «Настройки и записи экспортов»
  sleep 1
  import -window "$id" "$shots/screenshot-windows-uninstall-2.png"
  click "$id" 420 338  # «Удалить»
  sleep 6
  import -window "$id" "$shots/screenshot-windows-uninstall-3.png"
  click "$id" 420 338  # «Готово»
  sleep 2
  check "uninstalled by hand with the data ticked: the data gone too" test ! -e "$data"
  check "uninstalled by hand: no program folder left" test ! -e "$installed"
else
  fail "the uninstaller showed no window"
fi
stop_wine
wait || true

# ---- 5. the installer's pages ----
wine "$PICON_SETUP" >/dev/null 2>&1 &
if id=$(wait_window "$title $(basename "$PICON_SETUP" | sed 's/^picon-converter-//; s/-setup.exe$//')"); then
  for page in 1 2 3 4; do
    sleep 3
    import -window "$id" "$shots/screenshot-windows-setup-$page.png"
    [[ $page -lt 4 ]] && click "$id" 420 338  # «Далее >» twice, then «Установить»
    [[ $page -eq 3 ]] && sleep 6  # installing
  done
  pass "the installer's pages: docs/screenshot-windows-setup-{1,2,3,4}.png"
else
  fail "the installer showed no window"
fi
stop_wine
wait || true

# ---- 5b. the Start menu's console entry: cmd.exe in the program's folder ----
if [[ -f "$console_entry" ]]; then
  wine start /unix "$console_entry" >/dev/null 2>&1 &
  if id=$(wait_window 'C:\windows\system32\cmd.exe'); then
    sleep 5
    import -window "$id" "$shots/screenshot-windows-console-entry.png"
    pass "the console entry opens cmd.exe: docs/screenshot-windows-console-entry.png"
  else
    fail "the console entry opened no console window"
  fi
else
  fail "no console entry after the install by hand"
fi
stop_wine
wait || true

# ---- 6. the console program in a console window ----
# In a working folder on drive C:, as a user keeps one, with the zip unpacked into it.
console_folder="$WINEPREFIX/drive_c/Пиконы"
demo "$console_folder"
(cd "$console_folder" && unzip -q "$PICON_ZIP")
(cd "$console_folder" && wineconsole cmd /k 'picon-converter-cli.exe batch' >/dev/null 2>&1) &
if id=$(wait_window 'C:\windows\system32\cmd.exe'); then
  sleep 5
  import -window "$id" "$shots/screenshot-windows-console.png"
  pass "the console window: docs/screenshot-windows-console.png"
else
  fail "no console window"
fi
stop_wine
wait || true

exit "$failed"
