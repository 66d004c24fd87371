#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the benchmarks and the fuzzers need,
# and only those that are missing. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libpng-dev libjpeg62-turbo-dev zlib1g-dev libdeflate-dev libicu-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-translations-l10n
  clang-14 libfuzzer-14-dev libclang-rt-14-dev
  xvfb x11-apps xauth fonts-dejavu-core fonts-dejavu-extra
  tidy clang-format jq
  python3 gzip man-db desktop-file-utils appstream
)
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(hyperfine imagemagick libvips-tools python3-pil)
fi
if [[ "${1:-}" == "--icons" ]]; then  # scripts/render-icons.sh
  packages+=(librsvg2-bin imagemagick)
fi
if [[ "${1:-}" == "--windows" ]]; then
  # Cross compilers (the -posix variant, for std::thread), the sources' tools, the host Qt
  # tools for the Windows Qt, Wine for the tests, and what packs and checks the zip and the
  # installer (NSIS; xdotool steps through its pages for the pictures).
  packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
             mingw-w64-x86-64-dev dpkg-dev nasm qt6-base-dev-tools wine wine64
             zip unzip x11-utils imagemagick python3 nsis xdotool)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
