#!/usr/bin/env bash
# Builds Navak and starts it. Without a display it opens a virtual X server, shows the window
# there, saves a screenshot and says where it is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
# Only the program: the tests and what they need are the test command's.
scripts/build.sh build -DNAVAK_BUILD_TESTS=OFF

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/navak
fi

shot="$PWD/build/navak-screenshot.png"
# The window goes by its desktop entry's name.
name=$(sed -n 's/^Name=//p' resources/linux/navak.desktop.in | head -1)
# On a coloured ground, so that the window's see-through corners show as such.
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash -c '
  xsetroot -solid "#3a7d44"
  build/navak & app=$!
  for _ in $(seq 50); do xdotool search --name "^$2\$" >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 1
  import -window root "$1"
  kill $app
' _ "$shot" "$name"
echo "No display here: Navak ran on a virtual screen; screenshot saved to $shot"
