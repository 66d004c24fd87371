#!/usr/bin/env bash
# install_test.sh BUILD PREFIX VERSION GUI APPSTREAM_ID
# Runs `cmake --install` of BUILD into PREFIX (emptied first) and checks the installed tree:
# exactly the expected files, a program that runs from there, icons of the sizes their folders
# say, a menu entry and AppStream metadata that their validators accept, and a manual page
# that man reads without a warning and that names the same options as the program's usage.
set -uo pipefail
build=$1 prefix=$2 version=$3 gui=$4 appstream_id=$5
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$prefix"
if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log"
  echo "FAIL: cmake --install"
  exit 1
fi

expected=(
  bin/picon-converter
  share/doc/picon-converter/changelog.gz
  share/doc/picon-converter/copyright
  share/man/man1/picon-converter.1.gz
)
sizes=(16 22 24 32 48 64 128 256)
if [[ $gui == ON ]]; then
  expected+=(libexec/picon-converter/picon-converter-window
             share/applications/picon-converter.desktop
             share/icons/hicolor/scalable/apps/picon-converter.svg
             "share/metainfo/$appstream_id.metainfo.xml")
  for s in "${sizes[@]}"; do expected+=("share/icons/hicolor/${s}x${s}/apps/picon-converter.png"); done
fi
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[[ $actual == "$wanted" ]] || fail "installed files differ from the expected ones:
$(diff <(echo "$wanted") <(echo "$actual"))"

program=$prefix/bin/picon-converter
[[ -x $program ]] || fail "bin/picon-converter is not executable"
[[ $("$program" --version) == "picon-converter $version" ]] ||
  fail "--version prints '$("$program" --version)', not 'picon-converter $version'"

if [[ $gui == ON ]]; then
  # Each PNG is as large as the folder it is in says; width and height sit in the IHDR chunk.
  for s in "${sizes[@]}"; do
    png=$prefix/share/icons/hicolor/${s}x${s}/apps/picon-converter.png
    got=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
    [[ $got == "${s}x${s}" ]] || fail "$png is $got"
  done
  desktop=$prefix/share/applications/picon-converter.desktop
  out=$(desktop-file-validate "$desktop" 2>&1) && [[ -z $out ]] || fail "desktop-file-validate: $out"
  exec_word=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [[ -x $prefix/bin/$exec_word ]] || fail "the menu entry starts '$exec_word', which is not installed"
  # The installed program finds the window's: Qt, started there, names the platform it lacks.
  out=$(QT_QPA_PLATFORM= "$program" -platform picon-none 2>&1)
  grep -q 'platform plugin "picon-none"' <<<"$out" ||
    fail "bin/picon-converter did not start the window's program: $out"
  metainfo=$prefix/share/metainfo/$appstream_id.metainfo.xml
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
  grep -q '<launchable type="desktop-id">picon-converter.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch picon-converter.desktop"
fi

page=$prefix/share/man/man1/picon-converter.1.gz
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man warns about the page: $warnings"
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | sed "s/.\x08//g")
grep -q "picon-converter $version" <<<"$text" || fail "the manual page does not name version $version"
for section in NAME SYNOPSIS DESCRIPTION "WORKING FOLDER" "BATCH COMMAND" OPTIONS FILES; do
  grep -q "^$section\$" <<<"$text" || fail "the manual page has no section $section"
done
# The options of the page and of the usage texts are the same set: the two never disagree.
options() { grep -o -- '--[a-z][a-z-]*' | sort -u; }
from_page=$(options <<<"$text")
from_usage=$( ("$program" --help; "$program" batch --help; echo --version) | options)
[[ $from_page == "$from_usage" ]] || fail "the manual page and the usage name other options:
$(diff <(echo "$from_usage") <(echo "$from_page"))"

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install tree in $prefix: all checks passed"
