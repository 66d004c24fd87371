#!/usr/bin/env bash
# Cross-builds, for 64-bit Windows, the libraries picon-converter links: Debian's own source
# packages of the same versions as the Linux build uses, compiled with Debian's MinGW-w64
# (-posix) compilers. The results are kept outside the tree, in
#   ${PICON_WINDOWS_CACHE:-~/.cache/picon-converter/windows}/{sysroot,qt}
# and a library already built at its version is not built again.
#
#   scripts/build-windows-deps.sh          everything, Qt included (for `make windows`)
#   scripts/build-windows-deps.sh --no-qt  the Qt-free part only (core tests and batch under Wine)
#
# The sources come through a private apt configuration (its own sources list with deb-src lines,
# its own lists, cache and state folders), so the machine's apt configuration is left as it is.
# JOBS (default 6) bounds the parallel compilers.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cache=${PICON_WINDOWS_CACHE:-$HOME/.cache/picon-converter/windows}
jobs=${JOBS:-6}
toolchain=$here/cmake/mingw-w64-x86_64.cmake
sysroot=$cache/sysroot
qt_prefix=$cache/qt
with_qt=1
[[ "${1:-}" == "--no-qt" ]] && with_qt=0

mkdir -p "$cache"/{src,build,stamps,apt} "$sysroot"

log() { printf '[windows-deps] %s\n' "$*" >&2; }

# Version of the Debian source package behind an installed binary package: the Windows build
# is made from the same source as the Linux one.
source_version() {
  local v
  v=$(dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null) || true
  if [[ -z "$v" ]]; then
    log "$1 is not installed; run scripts/install-deps.sh --windows first"
    exit 1
  fi
  printf '%s' "$v"
}

apt_private() {
  local tool=$1
  shift
  "$tool" -q \
    -o Dir::Etc::SourceList="$cache/apt/sources.list" \
    -o Dir::Etc::SourceParts="$cache/apt/sources.list.d" \
    -o Dir::State="$cache/apt/state" \
    -o Dir::State::Lists="$cache/apt/lists" \
    -o Dir::Cache="$cache/apt/cache" \
    -o Dir::State::status=/var/lib/dpkg/status \
    -o Debug::NoLocking=1 \
    -o APT::Sandbox::User=root \
    "$@"
}

# Once per run: fetch() runs in a command substitution, so a marker file (named by this
# shell's process id, which subshells share) remembers that the lists were read.
apt_marker=$cache/apt/updated.$$
trap 'rm -f "$apt_marker"' EXIT
apt_setup() {
  [[ -f "$apt_marker" ]] && return
  mkdir -p "$cache/apt"/{sources.list.d,state,lists/partial,cache/archives/partial}
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  cat >"$cache/apt/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
EOF
  log "apt: reading the source lists (private configuration in $cache/apt)"
  apt_private apt-get update >"$cache/apt/update.log" 2>&1 || {
    cat "$cache/apt/update.log" >&2
    exit 1
  }
  touch "$apt_marker"
}

# Candidate source versions, best first: the installed version itself, then the other Debian
# revisions of the same upstream version, newest first. The archive keeps only the newest
# revisions of a release (and a mirror may lack a suite's sources), so a machine installed
# earlier may have a revision that can no longer be fetched; the next one of the same upstream
# release is then taken, the one a fresh machine's Linux build gets.
candidate_versions() {
  local name=$1 version=$2
  printf '%s\n' "$version"
  apt_private apt-cache showsrc "$name" | sed -n 's/^Version: //p' | sort -u |
    while read -r v; do
      [[ "$v" != "$version" && "${v%-*}" == "${version%-*}" ]] && printf '%s\n' "$v"
    done | sort -r -V
}

# fetch SOURCE VERSION -> prints the unpacked source folder
fetch() {
  local name=$1 version=$2 upstream dir v
  upstream=${version#*:}
  upstream=${upstream%-*}
  dir=$cache/src/$name-$upstream
  if [[ ! -f "$dir/.picon-unpacked-$version" ]]; then
    apt_setup
    rm -rf "$dir"
    : >"$cache/src/$name.log"
    while read -r v; do
      log "fetching $name $v"
      if (cd "$cache/src" && apt_private apt-get source "$name=$v" >>"$cache/src/$name.log" 2>&1); then
        [[ "$v" != "$version" ]] && log "$name $version could not be fetched; took $v"
        break
      fi
    done < <(candidate_versions "$name" "$version")
    [[ -d "$dir" ]] || {
      cat "$cache/src/$name.log" >&2
      log "no source of $name $upstream could be fetched and unpacked into $dir"
      exit 1
    }
    touch "$dir/.picon-unpacked-$version"
  fi
  printf '%s' "$dir"
}

stamp() { printf '%s/stamps/%s-%s' "$cache" "$1" "${2//[:~+]/_}"; }

cmake_cross() {
  cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$sysroot" -DCMAKE_PREFIX_PATH="$sysroot" "$@"
}

# build NAME BINARY-PACKAGE FUNCTION [RECIPE]: fetches the source package NAME of the installed
# version and builds it once; RECIPE (default NAME) names the way it is built, so that a changed
# way builds again.
build() {
  local name=$1 pkg=$2 fn=$3 recipe=${4:-$1} version src s start
  version=$(source_version "$pkg")
  s=$(stamp "$recipe" "$version")
  if [[ -f "$s" ]]; then
    log "$name $version: built already"
    return
  fi
  src=$(fetch "$name" "$version")
  start=$SECONDS
  log "building $name $version"
  rm -rf "$cache/build/$name"
  mkdir -p "$cache/build/$name"
  # In the background so that errexit holds inside the build step (it is off in a command
  # whose status is tested).
  "$fn" "$src" "$cache/build/$name" >"$cache/build/$name.log" 2>&1 &
  wait $! || {
    tail -n 60 "$cache/build/$name.log" >&2
    log "building $name failed; the whole log: $cache/build/$name.log"
    exit 1
  }
  log "$name $version built in $((SECONDS - start)) s"
  touch "$s"
}

build_zlib() {
  # Linked statically into the program: the static library is installed under the name the
  # linker and CMake's FindZLIB look for, the DLL and its import library are left out.
  cmake_cross -S "$1" -B "$2"
  cmake --build "$2" -j "$jobs" --target zlibstatic
  install -D -m 644 "$2/libzlibstatic.a" "$sysroot/lib/libz.a"
  install -D -m 644 -t "$sysroot/include" "$1/zlib.h" "$2/zconf.h"
}

build_libpng() {
  cmake_cross -S "$1" -B "$2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON
  cmake --build "$2" -j "$jobs"
  cmake --install "$2"
}

build_libjpeg_turbo() {
  cmake_cross -S "$1" -B "$2" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
  cmake --build "$2" -j "$jobs"
  cmake --install "$2"
}

build_libdeflate() {
  # The static library only, linked into the program; its Makefile knows MinGW by the
  # compiler's target.
  cp -a "$1"/. "$2"
  cd "$2"
  make -j"$jobs" CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar \
    CFLAGS="-O2" libdeflatestatic.lib
  install -D -m 644 libdeflatestatic.lib "$sysroot/lib/libdeflate.a"
  install -D -m 644 libdeflate.h "$sysroot/include/libdeflate.h"
}

# The ICU data the core uses: the normalisers, the character properties and the
# transliteration rules (Any-Latin, Latin-ASCII), with the small tables beside them that
# lookups start from. Locale data, collation, break iteration, converters and the like stay
# out of icudt72.dll, which shrinks from 31 MB to about 2. The core suites run under Wine
# against exactly this data.
icu_keeps() {
  case $1 in
    translit/*) return 0 ;;
    */*) return 1 ;;
    *.cnv | *.spp | *.cfu | *.dict) return 1 ;;
    root.res | res_index.res | pool.res) return 0 ;;
    [a-z][a-z].res | [a-z][a-z][a-z].res | [a-z][a-z]_*.res | [a-z][a-z][a-z]_*.res) return 1 ;;
    *) return 0 ;;
  esac
}

build_icu() {
  # Cross-building ICU takes a build of the same ICU for this machine (its tools make the
  # data), then the Windows libraries against it: common, i18n and the data, as DLLs the two
  # programs share. The cross build works on a copy of the source, whose data is cut down.
  local native=$2/native cross=$2/cross src=$2/src item
  mkdir -p "$native" "$cross"
  (cd "$native" && "$1/source/configure" --disable-tests --disable-samples --disable-extras \
    --disable-icuio --disable-layoutex && make -j"$jobs")
  cp -a "$1" "$src"
  local data
  data=$(ls "$src"/source/data/in/icudt*l.dat)
  LD_LIBRARY_PATH=$native/lib "$native/bin/icupkg" -l "$data" | while read -r item; do
    icu_keeps "$item" || printf '%s\n' "$item"
  done >"$2/data-left-out.txt"
  # icupkg names the package by the file it writes: the same name, in a folder of its own.
  mkdir -p "$2/cut"
  LD_LIBRARY_PATH=$native/lib "$native/bin/icupkg" -r "$2/data-left-out.txt" "$data" \
    "$2/cut/$(basename "$data")"
  mv "$2/cut/$(basename "$data")" "$data"
  (cd "$cross" && "$src/source/configure" --host=x86_64-w64-mingw32 --with-cross-build="$native" \
    --prefix="$sysroot" --enable-shared --disable-static --disable-tests --disable-samples \
    --disable-extras --disable-icuio --disable-layoutex --disable-tools \
    CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
    AR=x86_64-w64-mingw32-ar RANLIB=x86_64-w64-mingw32-ranlib &&
    make -j"$jobs" && make install)
}

build_googletest() {
  cmake_cross -S "$1" -B "$2" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
  cmake --build "$2" -j "$jobs"
  cmake --install "$2"
}

build_qt() {
  # Widgets and what it stands on; no OpenGL, SQL, network, D-Bus or printing (the program uses
  # none). Image formats, fonts and regular expressions from Qt's bundled copies. Debian's
  # source leaves out the Wintab header the tablet support needs, hence tabletevent off. The
  # host tools (moc, rcc, uic) are Debian's qt6-base-dev-tools of the same version.
  cd "$2"
  "$1/configure" -prefix "$qt_prefix" -xplatform win32-g++ -qt-host-path /usr \
    -release -opensource -confirm-license -nomake examples -nomake tests \
    -no-opengl -no-dbus -no-icu -no-feature-sql -no-feature-network \
    -no-feature-printsupport -no-feature-concurrent \
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre \
    -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DFEATURE_tabletevent=OFF
  cmake --build . --parallel "$jobs"
  cmake --install .
}

total=$SECONDS
build zlib zlib1g-dev build_zlib
build libpng1.6 libpng-dev build_libpng
build libjpeg-turbo libjpeg62-turbo-dev build_libjpeg_turbo
build libdeflate libdeflate-dev build_libdeflate
build icu libicu-dev build_icu icu-core-data
build googletest googletest build_googletest
if [[ $with_qt -eq 1 ]]; then
  build qt6-base qt6-base-dev build_qt
fi
log "done in $((SECONDS - total)) s ($cache)"
