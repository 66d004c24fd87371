#!/usr/bin/env bash
# Tries the Debian package as a user gets it, on a fresh Debian 12 made with debootstrap:
# apt-get installs the package with every dependency, then `picon-converter --version`, the
# batch command on a copy of the demo folder, the window started by the menu entry's Exec line
# under Xvfb (a screenshot of it is kept), and the window tests of the build.
#
# Usage (as root, after `make package` and `make test`):
#   scripts/try-package.sh CHROOT [BUILD]
# CHROOT is the folder of the Debian 12 system, made when it is not there yet; a package left
# there by an earlier run is purged with what it pulled in, so the install starts from scratch.
# BUILD is the build folder with make-demo and the window tests (default: build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
chroot_dir=$(realpath -m "$1")
build=$(realpath "${2:-$root/build}")
deb=$(ls "$root"/picon-converter_*_amd64.deb | tail -1)
in_chroot() { chroot "$chroot_dir" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

if [[ ! -x $chroot_dir/usr/bin/apt-get ]]; then
  debootstrap --variant=minbase bookworm "$chroot_dir" http://deb.debian.org/debian
fi
cat >"$chroot_dir/etc/apt/sources.list" <<EOF
deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
mounted=()
cleanup() { for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}"; done; }
trap cleanup EXIT
for m in proc dev dev/pts; do
  mountpoint -q "$chroot_dir/$m" && continue
  if [[ $m == proc ]]; then mount -t proc proc "$chroot_dir/proc"; else mount --bind "/$m" "$chroot_dir/$m"; fi
  mounted+=("$chroot_dir/$m")
done

echo "== a system without the package"
in_chroot apt-get purge -y -qq picon-converter xvfb xauth x11-apps x11-utils libqt6test6 >/dev/null 2>&1 || true
in_chroot apt-get autoremove --purge -y -qq >/dev/null
in_chroot apt-get update -qq

echo "== apt-get install ./$(basename "$deb")"
mkdir -p "$chroot_dir/root/pkg"
cp "$deb" "$chroot_dir/root/pkg/"
in_chroot bash -c "cd /root/pkg && apt-get install -y ./$(basename "$deb")" | grep -E "newly installed|^Setting up picon"

echo "== picon-converter --version"
in_chroot picon-converter --version

echo "== batch on a copy of the demo folder"
rm -rf "$chroot_dir/root/demo"
"$build/make-demo" "$chroot_dir/root/demo" >/dev/null 2>&1
in_chroot bash -c 'cd /root/demo && picon-converter batch --report 0 --export 2>/dev/null; echo "exit status $?"'
echo "files in to_Korvex/: $(ls "$chroot_dir/root/demo/to_Korvex" | wc -l)"

# What the window needs to be seen and tested, brought in after the package's own install.
in_chroot apt-get install -y -qq --no-install-recommends xvfb xauth x11-apps x11-utils libqt6test6 >/dev/null

echo "== the window, started by the menu entry's Exec line, in the home folder"
exec_line=$(sed -n 's/^Exec=//p' "$chroot_dir/usr/share/applications/picon-converter.desktop")
echo "Exec=$exec_line"
in_chroot xvfb-run -a -s "-screen 0 800x600x24" bash -c "
  cd /root && $exec_line & app=\$!
  sleep 4
  xwininfo -root -tree | grep -F 'Конвертер пиконов Korvex' || echo 'no window'
  xwd -root -silent > /root/window.xwd
  kill \$app; wait \$app 2>/dev/null; true"
convert "xwd:$chroot_dir/root/window.xwd" "$chroot_dir/root/window.png" 2>/dev/null &&
  echo "screenshot: $chroot_dir/root/window.png"

echo "== the window tests"
mkdir -p "$chroot_dir/root/tests" "$chroot_dir$root/tests"
rm -rf "$chroot_dir$root/tests/fixtures" "$chroot_dir$root/tests/app"
cp -r "$root/tests/fixtures" "$chroot_dir$root/tests/"  # where the tests were built to look
cp -r "$root/tests/app" "$chroot_dir$root/tests/"
status=0
for t in "$build"/tests/app/*_tests; do
  cp "$t" "$chroot_dir/root/tests/"
  if in_chroot env QT_QPA_PLATFORM=offscreen "/root/tests/$(basename "$t")" \
      >"$chroot_dir/root/tests/$(basename "$t").log" 2>&1; then
    echo "$(basename "$t"): $(grep -E '^Totals' "$chroot_dir/root/tests/$(basename "$t").log")"
  else
    echo "$(basename "$t"): FAILED"; tail -20 "$chroot_dir/root/tests/$(basename "$t").log"; status=1
  fi
done
exit $status
