#!/usr/bin/env bash
# Installs the Debian 12 packages that Navak needs, for one job:
#   install-deps.sh run     build the program, start it (on a virtual screen where there is no
#                           display) and make its Debian package
#   install-deps.sh test    all of that, and every tool the tests use (the default)
#   install-deps.sh windows the Windows cross build, Wine to test it, NSIS to ship it
#   install-deps.sh --print run|test|windows   only lists the packages
# Does nothing when they are all present; needs root (or sudo) otherwise.
set -euo pipefail

print=0
[ "${1:-}" = --print ] && { print=1; shift; }
job="${1:-test}"

run_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # Qt's Persian Yes, No and OK; the window on Wayland.
  qt6-translations-l10n qt6-wayland
  # No display: the window on a virtual screen, on a coloured ground (xsetroot), photographed.
  xvfb xauth xdotool imagemagick x11-xserver-utils
  # cpack -G DEB
  dpkg-dev file
)
test_packages=(
  libfreetype-dev libbenchmark-dev libicu-dev libxcb1-dev hyperfine time
  x11-utils openbox
  weston at-spi2-core python3-pyatspi dbus
  dosfstools e2fsprogs util-linux mount python3 strace
  # The drive list beside a real udisks2 of its own: a private bus, udevd and udisksd (tests/udisks/).
  udisks2 udev dbus-daemon
  # The FAT/exFAT card test boots Debian's own kernel under QEMU (tests/vm/).
  qemu-system-x86 linux-image-amd64 kmod busybox-static cpio xz-utils mtools exfatprogs
  desktop-file-utils appstream lintian man-db
  # The house style, checked on every C++ file (scripts/check-format.sh).
  clang-format
)
windows_packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n cmake ninja-build xz-utils
  nsis zip unzip wine wine64 xvfb xauth xdotool imagemagick python3
  # A Persian user's locale for Wine, made for the tests from glibc's sources (tests/wine/wine_e2e.py).
  locales
  # Qt for Windows from Debian's own source, when no prebuilt copy is at hand.
  dpkg-dev ca-certificates
)
case "$job" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  windows) packages=("${windows_packages[@]}") ;;
  *) echo "usage: install-deps.sh [--print] run|test|windows" >&2; exit 2 ;;
esac
if [ $print = 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# linux-image-amd64 is only there for the QEMU guest of the card tests: it drops a kernel into /boot
# and its modules into /lib/modules. INITRD=No spares its hook building a boot initramfs nobody uses
# (the tests pack their own); no question is asked and no config file is touched.
$sudo apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive INITRD=No apt-get install -y -qq --no-install-recommends \
  -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "${missing[@]}"
