#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Navak need. Does nothing
# when they are all present; needs root (or sudo) otherwise.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libfreetype-dev libbenchmark-dev libicu-dev libxcb1-dev hyperfine time
  xvfb xauth x11-utils x11-xserver-utils xdotool imagemagick openbox
  qt6-translations-l10n qt6-wayland weston at-spi2-core python3-pyatspi dbus
  dosfstools e2fsprogs util-linux mount python3
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
