#!/usr/bin/env bash
# Builds picon-converter for 64-bit Windows and packs it, with everything it needs to run on a
# Windows machine with nothing installed, into dist/picon-converter-<version>-windows-x86_64.zip:
# the window's program (which also runs the batch command), the console program for scripts,
# the Qt DLLs and plugins it loads, Qt's Russian translations, the MinGW runtime DLLs, the
# window's faces (DejaVu) with their licence, the libraries' licences and a read-me in Russian.
# The zip has no folder of its own around them: unpacked into a working folder, the program is
# right beside from_Korvex, as the read-me says. The same files go into the installer,
# dist/picon-converter-<version>-setup.exe (data/windows/picon-converter.nsi, Debian's NSIS).
# The libraries come from scripts/build-windows-deps.sh (built once, cached).
# JOBS bounds the parallel compilers (default 6).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cache=${PICON_WINDOWS_CACHE:-$HOME/.cache/picon-converter/windows}
build=${WINDOWS_BUILD:-$root/build-windows}
jobs=${JOBS:-6}
triplet=x86_64-w64-mingw32

"$root/scripts/build-windows-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$cache/qt" -DPICON_BUILD_TESTS=OFF \
  -DPICON_WERROR="${PICON_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j "$jobs" --target picon-converter picon-converter-cli
version=$(cat "$build/picon-version.txt")
name=picon-converter-$version-windows-x86_64

stage=$root/dist/stage/$name
rm -rf "$root/dist/stage"
mkdir -p "$stage"/{platforms,styles,translations,fonts}

# Where the DLLs a program imports are found: Qt's, ICU's, then the MinGW runtime's. Windows' own
# DLLs are in none of them and are left out.
dll_dirs=("$cache/qt/bin" "$cache/sysroot/bin" "/usr/lib/gcc/$triplet/12-posix" "/usr/$triplet/lib")

imports() { "$triplet-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'; }

# Copies the DLLs that FILE imports, and theirs, beside the programs.
copy_imports() {
  local dll dir
  for dll in $(imports "$1"); do
    [[ -f "$stage/$dll" ]] && continue
    for dir in "${dll_dirs[@]}"; do
      if [[ -f "$dir/$dll" ]]; then
        install -m 644 "$dir/$dll" "$stage/$dll"
        copy_imports "$dir/$dll"
        break
      fi
    done
  done
}

install -m 755 "$build/picon-converter.exe" "$build/picon-converter-cli.exe" "$stage/"
install -m 644 "$cache/qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
install -m 644 "$cache/qt/plugins/styles/"*.dll "$stage/styles/"
for file in "$stage"/*.exe "$stage"/platforms/*.dll "$stage"/styles/*.dll; do
  copy_imports "$file"
done
"$triplet-strip" --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll

# Qt's own texts (buttons of message boxes, the file dialog) in Russian: Debian's
# qt6-translations-l10n of the same Qt version; the files do not depend on the system.
install -m 644 /usr/share/qt6/translations/qtbase_ru.qm "$stage/translations/"
# Qt looks for its plugins and translations beside the program, wherever it was unpacked.
printf '[Paths]\r\nPrefix=.\r\nPlugins=.\r\nTranslations=translations\r\n' >"$stage/qt.conf"

# The faces the window is drawn in (Windows has none of DejaVu's), loaded by the program from
# fonts/, with their licence; the program's own licence beside the read-me.
crlf() { sed 's/$/\r/' "$1"; }
install -m 644 /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf \
  /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf "$stage/fonts/"
crlf /usr/share/doc/fonts-dejavu-extra/copyright >"$stage/fonts/LICENSE-DejaVu.txt"
crlf "$root/LICENSE" >"$stage/LICENSE.txt"

# The libraries inside the programs and beside them come with their licences: Debian's
# copyright file of each source package they were built from (the versions are those of the
# cache), each file starting with the package it came from, and the full texts of the licences
# those files name (Qt is LGPL-3). ICU's own licence file, the Unicode licence with the notices
# of the code ICU carries (double-conversion among them), comes first in ICU's, as its source
# package has it; the acknowledgements the libjpeg and FreeType licences ask for are in
# NOTICE.txt.
mkdir -p "$stage/licenses"
license_of() {  # license_of NAME SOURCE-PACKAGE [UPSTREAM-LICENCE-FILE]
  local dir dsc
  dir=$(ls -d "$cache/src/$2"-[0-9]*/ 2>/dev/null | head -n 1)
  dsc=$(ls "$cache/src/$2"_*.dsc 2>/dev/null | head -n 1)
  [[ -n "$dir" && -f "$dir/debian/copyright" && -n "$dsc" ]] ||
    { echo "no copyright file for $1 ($2) in $cache/src" >&2; exit 1; }
  [[ -z "${3:-}" || -f "$dir/$3" ]] || { echo "no $3 in $dir" >&2; exit 1; }
  {
    printf "Built from Debian's source package %s, version %s.\n\n" "$2" \
      "$(sed -n 's/^Version: //p' "$dsc" | head -n 1)"
    if [[ -n "${3:-}" ]]; then
      printf "The package's licence file (%s):\n\n" "$3"
      cat "$dir/$3"
      printf "\n\nThe package's Debian copyright file (debian/copyright):\n\n"
    fi
    cat "$dir/debian/copyright"
  } >"$work_licenses/$1.txt"
}
# taken_from NAME DLL COPYRIGHT-PACKAGE: a runtime DLL shipped as Debian has it, with the
# copyright file of its source package (kept by COPYRIGHT-PACKAGE, which may be another binary
# package of the same source).
taken_from() {
  local file package
  file=$(for dir in "${dll_dirs[@]}"; do [[ -f "$dir/$2" ]] && printf '%s' "$dir/$2" && break; done)
  [[ -n "$file" ]] || { echo "no $2 in ${dll_dirs[*]}" >&2; exit 1; }
  package=$(dpkg -S "$file" | cut -d: -f1)
  {
    printf "%s is taken from Debian's package %s, version %s (source package %s).\n\n" "$2" \
      "$package" "$(dpkg-query -W -f='${Version}' "$package")" \
      "$(dpkg-query -W -f='${source:Package}' "$package")"
    cat "/usr/share/doc/$3/copyright"
  } >"$work_licenses/$1.txt"
}
work_licenses=$(mktemp -d)
license_of Qt qt6-base
license_of ICU icu LICENSE
license_of libpng libpng1.6
license_of libjpeg-turbo libjpeg-turbo
license_of libdeflate libdeflate
license_of zlib zlib
taken_from GCC-runtime libstdc++-6.dll gcc-mingw-w64-base  # and libgcc_s_seh-1.dll beside it
taken_from mingw-w64 libwinpthread-1.dll mingw-w64-common
cp /usr/share/common-licenses/LGPL-3 "$work_licenses/LGPL-3.txt"
cp /usr/share/common-licenses/GPL-3 "$work_licenses/GPL-3.txt"
cp "$root/data/windows/NOTICE.txt" "$work_licenses/NOTICE.txt"
for file in "$work_licenses"/*.txt; do crlf "$file" >"$stage/licenses/$(basename "$file")"; done
rm -rf "$work_licenses"

# The read-me, one for each package: the template's "#zip" and "#setup" blocks are for the zip
# and the installer only, "#all" goes back to what both say. UTF-8 with a byte order mark and
# CRLF line ends, as Notepad reads it everywhere.
readme_for() {  # readme_for zip|setup
  printf '\xef\xbb\xbf'
  awk -v want="$1" '/^#(zip|setup|all)$/ { block = substr($0, 2); next }
    block == "" || block == "all" || block == want' "$root/docs/windows-readme-ru.txt" |
    sed "s/@VERSION@/$version/; s/\$/\r/"
}
readme_for zip >"$stage/README-ru.txt"
setup_readme=$root/dist/stage/README-ru-setup.txt
readme_for setup >"$setup_readme"

# Every file dated by the last commit, in a fixed order: the same sources give the same zip.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}
zip=$root/dist/$name.zip
rm -f "$zip"
(cd "$stage" && find . -exec touch -d "@$epoch" {} + &&
  find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | zip -q -X -9 "$zip" -@)
echo "written: $zip ($(du -k "$zip" | cut -f1) KiB)"
unzip -l "$zip"

# The installer: the same files; its uninstaller deletes each of them, then the folders
# deepest first, each only when empty.
setup=$root/dist/picon-converter-$version-setup.exe
files=$root/dist/stage/uninstall-files.nsh
(cd "$stage" && {
  find . -type f -printf '%P\n' | LC_ALL=C sort | sed 's|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d -printf '%P\n' | LC_ALL=C sort -r |
    sed 's|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
}) >"$files"
size_kb=$(du -sk "$stage" | cut -f1)
rm -f "$setup"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DFILES="$files" \
  -DREADME="$setup_readme" \
  -DICON="$root/data/icons/picon-converter.ico" -DOUTFILE="$setup" -DSIZE_KB="$size_kb" \
  "$root/data/windows/picon-converter.nsi"
rm -rf "$root/dist/stage"
echo "written: $setup ($(du -k "$setup" | cut -f1) KiB)"
