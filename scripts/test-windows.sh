#!/usr/bin/env bash
# Tests the Windows build under Wine, in a Wine prefix made afresh for the run:
#  1. the core's GoogleTest suites, cross-built for Windows, run under Wine (ctest);
#  2. the batch command on the demo working folder, Windows program against Linux program:
#     the same exit status, the same standard output and the same to_Korvex/ files, byte for
#     byte; once from an ASCII folder, once from a folder whose path is Cyrillic;
#  3. the console program on a console, as a user sees it: every line whole; started alone
#     (a double-click), its Russian help until a key is pressed; from cmd.exe, no waiting, and
#     a Russian line naming the window's program; /? as the help;
#  4. (without --core) the same batch and console cases with the programs of the unpacked zip,
#     with no other DLL reachable; the window: it opens under Xvfb with its title and client
#     size, and docs/screenshot-windows.png is taken of it; and scripts/check-windows-user.sh:
#     the zip unpacked as its read-me says, parsed and exported in the window, a bad folder's
#     message box, the quoted folder with its trailing backslash, the installer's silent round
#     trip and its pages, the console window (the pictures docs/screenshot-windows-*.png).
#
#   scripts/test-windows.sh [--core] [LINUX_BUILD]
#
# LINUX_BUILD (default build/) holds the Linux program and make-demo, built already.
# JOBS bounds parallel compilers and test processes (default 4).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
mode=full
if [[ "${1:-}" == "--core" ]]; then
  mode=core
  shift
fi
linux_build=$(cd "${1:-$root/build}" && pwd)
jobs=${JOBS:-4}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
core_build=$root/build-windows-core

log() { printf '[test-windows] %s\n' "$*" >&2; }
fail() {
  log "FAILED: $*"
  exit 1
}

for tool in "$linux_build/picon-converter" "$linux_build/make-demo"; do
  [[ -x "$tool" ]] || fail "$tool is missing: build the Linux program first (make build)"
done

work=$(mktemp -d /tmp/picon-windows-test.XXXXXX)
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A Wine prefix of this run's own, without the .NET and HTML engines that Wine would offer to
# download; no Wine debug chatter in the outputs compared below.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
log "making the Wine prefix $WINEPREFIX"
wineboot -i >"$work/wineboot.log" 2>&1 || {
  cat "$work/wineboot.log" >&2
  fail "wineboot"
}
# The DLLs of the test programs: the MinGW runtime and ICU (the zip carries its own).
cache=${PICON_WINDOWS_CACHE:-$HOME/.cache/picon-converter/windows}
mingw_dlls="Z:${cache//\//\\}\\sysroot\\bin;"'Z:\usr\lib\gcc\x86_64-w64-mingw32\12-posix;Z:\usr\x86_64-w64-mingw32\lib'

passed=0
failed=0
check() {  # check NAME COMMAND...: counts a comparison
  if "${@:2}"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    log "differs: $1"
  fi
}

# ---- 1. the core suites under Wine ----
"$root/scripts/build-windows-deps.sh" --no-qt
cmake -S "$root" -B "$core_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICON_BUILD_GUI=OFF -DPICON_WERROR="${PICON_WERROR:-OFF}" >"$work/cmake.log" 2>&1 || {
  cat "$work/cmake.log" >&2
  fail "configuring the Windows build"
}
cmake --build "$core_build" -j "$jobs"
log "running the core suites under Wine"
# A case is run again once when it fails: Wine's own loader trips over an assertion at a
# process's exit now and then under load ("dl-fini.c: ... _dl_fini"), after the case passed.
(cd "$core_build" && WINEPATH=$mingw_dlls ctest --output-on-failure -j "$jobs" \
  --repeat until-pass:2) ||
  fail "core suites under Wine"

# ---- 2. batch cases: Windows program against Linux program ----
cases=(
  ""
  "--report 0 --report 1 --report 2 --report 3 --report 4"
  "--priority E2_Picon --report 1 --report 3"
  "--priority Spark_Picon --report 2 --report 4"
  "--priority none --report 0"
  "--export"
  "--priority E2_Picon --export --keep-size"
  "--report 7"
  "--help"
)

# The Windows form of a Linux path, as Wine shows it to programs: drive Z: is the root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# "console" or "windows": the subsystem a program was linked for.
windows_subsystem() {
  x86_64-w64-mingw32-objdump -p "$1" | awk '/^Subsystem/ { print ($2 == "00000003") ? "console" : "windows" }'
}

# Reports name picon files by their full path: the working folder and the separator after the
# picon folder's name are the only bytes allowed to differ, and are put in a common form.
normalise() {  # normalise FILE WORKING-FOLDER-AS-PRINTED SEPARATOR
  python3 - "$@" <<'EOF'
import sys
path, folder, sep = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
data = open(path, 'rb').read().replace(folder, b'<WORK>')
for sub in (b'E2_Picon', b'Spark_Picon', b'SNP_Picon', b'to_Korvex', b'from_Korvex'):
    data = data.replace(b'<WORK>' + sub + sep, b'<WORK>' + sub + b'/')
open(path, 'wb').write(data)
EOF
}

same_files() { diff -r "$1" "$2" >/dev/null; }
same_bytes() { cmp -s "$1" "$2"; }

# The console programs name themselves in their usage by their file name (what a user types
# in cmd.exe): the Linux usage with that name, its continuation lines moved along with it.
usage_named() {  # usage_named FILE NAME
  python3 - "$@" <<'EOF'
import sys
path, name = sys.argv[1], sys.argv[2].encode()
data = open(path, 'rb').read()
old, new = b'Usage: picon-converter batch ', b'Usage: ' + name + b' batch '
if data.startswith(old):
    data = new + data[len(old):].replace(b'\n' + b' ' * len(old) + b'[', b'\n' + b' ' * len(new) + b'[')
open(path, 'wb').write(data)
EOF
}

# run_cases LABEL PARENT-FOLDER WINDOWS-PROGRAM [WINEPATH]: every case twice, Linux and Windows,
# each on a fresh copy of the demo folder, and the results compared. A console program's usage
# is compared with its own name in it.
run_cases() {
  local label=$1 parent=$2 program=$3 winepath=${4:-} i=0 args console=
  [[ $(windows_subsystem "$program") == console ]] && console=$(basename "$program")
  mkdir -p "$parent"
  for args in "${cases[@]}"; do
    i=$((i + 1))
    local lin=$parent/linux-$i win=$parent/windows-$i
    "$linux_build/make-demo" "$lin" >/dev/null 2>&1
    cp -a "$lin" "$win"
    # shellcheck disable=SC2086
    (cd "$lin" && "$linux_build/picon-converter" batch $args >"$work/out.lin" 2>"$work/err.lin") &&
      lin_status=0 || lin_status=$?
    # shellcheck disable=SC2086
    (cd "$win" && WINEPATH=$winepath wine "$program" batch $args >"$work/out.win" 2>"$work/err.win") &&
      win_status=0 || win_status=$?
    [[ -n "$console" ]] && usage_named "$work/out.lin" "$console"
    local raw="byte-identical"
    same_bytes "$work/out.lin" "$work/out.win" || raw="identical but for the working folder's path"
    normalise "$work/out.lin" "$lin/" /
    normalise "$work/out.win" "$(windows_path "$win")\\" '\'
    check "$label case $i ($args): exit status $lin_status / $win_status" \
      test "$lin_status" -eq "$win_status"
    check "$label case $i ($args): standard output" same_bytes "$work/out.lin" "$work/out.win"
    check "$label case $i ($args): to_Korvex" same_files "$lin/to_Korvex" "$win/to_Korvex"
    log "$label case $i (batch $args): exit $win_status, stdout $raw," \
      "$(find "$win/to_Korvex" -type f | wc -l) identical files in to_Korvex"
    if [[ $failed -gt 0 && -z "${KEEP_GOING:-}" ]]; then
      diff "$work/out.lin" "$work/out.win" | head -20 >&2 || true
      head -5 "$work/err.win" >&2
      fail "batch cases"
    fi
    rm -rf "$lin" "$win"
  done
}

log "batch cases: Windows build against the Linux build"
run_cases core "$work/ascii" "$core_build/picon-converter.exe" "$mingw_dlls"
run_cases core-cyrillic "$work/Рабочая папка Корвекс" "$core_build/picon-converter.exe" "$mingw_dlls"

# A working folder named on the command line in Cyrillic reaches the core intact.
mkdir -p "$work/Пиконы"
"$linux_build/make-demo" "$work/Пиконы/работа" >/dev/null 2>&1
(cd "$work" && "$linux_build/picon-converter" batch --dir "$work/Пиконы/работа" --report 0 \
  >"$work/out.lin" 2>/dev/null)
(cd "$work" && WINEPATH=$mingw_dlls wine "$core_build/picon-converter.exe" batch \
  --dir "$(windows_path "$work/Пиконы/работа")" --report 0 >"$work/out.win" 2>/dev/null)
check "--dir with a Cyrillic path" same_bytes "$work/out.lin" "$work/out.win"

# ---- the console, as a user sees it ----
# Started on a terminal, a Wine program gets a real console (Wine's conhost in its terminal
# mode), which draws what the program writes into it as the terminal's UTF-8; `script` gives
# it a terminal of its own, with nobody at it. What the console showed is the terminal's text
# without its control sequences and carriage returns.
# on_console OUTPUT-FILE KEY-DELAY COMMAND...: a key is pressed after KEY-DELAY s (none for
# "-"); how long the program ran goes into the variable ran.
on_console() {
  local out=$1 delay=$2
  shift 2
  (if [[ $delay != - ]]; then sleep "$delay"; printf 'x'; fi) | {
    local start=$SECONDS
    LANG=C.UTF-8 timeout 120 script -qec "$(printf '%q ' "$@")" /dev/null || true
    echo $((SECONDS - start)) >"$out.seconds"
  } | python3 -c '
import re, sys
text = sys.stdin.buffer.read()
text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07|\r", b"", text)
sys.stdout.buffer.write(text)' >"$out" || true  # the key unread when the program ended first
  ran=$(cat "$out.seconds")
}

# Every line the Linux program wrote is on the console, Cyrillic letters whole.
shown_whole() {  # shown_whole CONSOLE-TEXT LINUX-OUTPUT...
  python3 - "$@" <<'EOF'
import sys
shown = open(sys.argv[1], 'rb').read().split(b'\n')
missing = [line for path in sys.argv[2:] for line in open(path, 'rb').read().split(b'\n')
           if line and line not in shown]
for line in missing[:5]:
    sys.stderr.write('not on the console: %s\n' % line.decode('utf-8', 'replace'))
sys.exit(1 if missing else 0)
EOF
}

# console_cases LABEL CONSOLE-PROGRAM [WINEPATH]
console_cases() {
  local label=$1 program=$2 winepath=${3:-} name waited
  name=$(basename "$program")
  rm -rf "$work/console"
  "$linux_build/make-demo" "$work/console/Рабочая" >/dev/null 2>&1
  (cd "$work/console/Рабочая" && "$linux_build/picon-converter" batch --report 0 \
    >"$work/out.lin" 2>"$work/err.lin") || true
  (cd "$work/console/Рабочая" && WINEPATH=$winepath on_console "$work/console.txt" - \
    wine "$program" batch --report 0)
  check "$label: the batch command's lines readable on the console" \
    shown_whole "$work/console.txt" "$work/out.lin" "$work/err.lin"
  # Double-clicked, with no words: the help in Russian, until a key is pressed.
  WINEPATH=$winepath on_console "$work/console.txt" 4 wine "$program"
  waited=$ran
  check "$label: started alone, it shows its help in Russian" \
    grep -qF "Все параметры: $name batch --help" "$work/console.txt"
  check "$label: started alone, it waits for a key (${waited} s)" test "$waited" -ge 4
  # From cmd.exe, with no words: the usage, and no waiting.
  cd "$(dirname "$program")"
  WINEPATH=$winepath on_console "$work/console.txt" 6 wine cmd /c "$name"
  cp "$work/console.txt" "$work/console-no-words.txt"
  local from_cmd=$ran
  # /? as Windows' own programs take it: the help, exit status 0.
  WINEPATH=$winepath on_console "$work/console-help.txt" - wine cmd /c "$name /? && echo exit-0"
  cd "$root"
  check "$label: from cmd.exe, the usage" grep -qF "Usage: $name batch" "$work/console-no-words.txt"
  check "$label: from cmd.exe, in Russian where the window is" \
    grep -qF "Окно программы открывает picon-converter.exe" "$work/console-no-words.txt"
  check "$label: from cmd.exe, no waiting (${from_cmd} s)" test "$from_cmd" -lt 5
  check "$label: /? gives the usage" grep -qF "Usage: $name batch" "$work/console-help.txt"
  check "$label: /? exits with 0" grep -qF "exit-0" "$work/console-help.txt"
  log "$label: the console shows the batch command's lines whole; alone it waited $waited s"
}
console_cases console "$core_build/picon-converter.exe" "$mingw_dlls"

if [[ $mode == full ]]; then
  # ---- 3. the zip, unpacked where nothing else is ----
  zip=$(ls -t "$root"/dist/picon-converter-*-windows-x86_64.zip 2>/dev/null | head -n 1)
  [[ -n "$zip" ]] || fail "no zip in dist/: run make windows first"
  log "unpacking $(basename "$zip")"
  app=$work/unpacked
  mkdir -p "$app"
  (cd "$app" && unzip -q "$zip")
  app=$(find "$app" -name picon-converter.exe -printf '%h\n' | head -n 1)
  run_cases zip-window-program "$work/zip" "$app/picon-converter.exe"
  run_cases zip-console-program "$work/zip-cli" "$app/picon-converter-cli.exe"
  console_cases zip-console "$app/picon-converter-cli.exe"

  log "the window under Xvfb"
  # The picture shows the window parsed on the picon page: the test suites' screenshot driver,
  # built for Windows and put beside the zip's programs (with the Qt Test DLL it needs).
  shot_build=$root/build-windows-shot
  cmake -S "$root" -B "$shot_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$cache/qt" >"$work/cmake-shot.log" 2>&1 || {
    cat "$work/cmake-shot.log" >&2
    fail "configuring the screenshot driver"
  }
  cmake --build "$shot_build" -j "$jobs" --target screenshot_driver
  cp "$shot_build/tests/app/screenshot_driver.exe" "$cache/qt/bin/Qt6Test.dll" "$app/"
  "$linux_build/make-demo" "$work/Окно/work" >/dev/null 2>&1
  export PICON_WINDOW_PROGRAM="$app/picon-converter.exe" PICON_WINDOW_FOLDER="$work/Окно/work"
  export PICON_SCREENSHOT="$root/docs/screenshot-windows.png"
  export PICON_SCREENSHOT_DRIVER="$app/screenshot_driver.exe"
  # The driver reads its folder from the narrow command line: an ASCII one.
  "$linux_build/make-demo" "$work/shot/work" >/dev/null 2>&1
  export PICON_SCREENSHOT_FOLDER="$work/shot/work"
  xvfb-run -a -s "-screen 0 800x600x24" "$root/scripts/check-windows-window.sh" ||
    fail "the window under Wine"
  passed=$((passed + 1))

  log "as a new user meets it: the zip as its read-me says, a bad folder, the installer"
  setup=$(ls -t "$root"/dist/picon-converter-*-setup.exe 2>/dev/null | head -n 1)
  [[ -n "$setup" ]] || fail "no installer in dist/: run make windows first"
  mkdir -p "$work/user"
  PICON_ZIP=$zip PICON_SETUP=$setup PICON_LINUX_BUILD=$linux_build PICON_WORK=$work/user \
    PICON_SHOTS=$root/docs xvfb-run -a -s "-screen 0 800x600x24" \
    "$root/scripts/check-windows-user.sh" 2>"$work/user.log" || true
  cat "$work/user.log" >&2
  passed=$((passed + $(grep -c '^passed: ' "$work/user.log" || true)))
  failed=$((failed + $(grep -c '^FAILED: ' "$work/user.log" || true)))
fi

log "Wine checks: $passed passed, $failed failed"
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
