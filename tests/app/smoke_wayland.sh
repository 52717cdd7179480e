#!/usr/bin/env bash
# The real window on Wayland: a Wayland client cannot shape its window, so the see-through ground
# must be real transparency there. Weston runs as a window of a virtual X screen, and a screenshot
# of that screen is what a user of the compositor sees: the desktop between the panels, and never
# the maroon the see-through parts are keyed on; at 100 % and at 200 %.
# Usage: smoke_wayland.sh <navak executable> <folder for the screenshots>
set -euo pipefail
navak=$1
artifacts=$2
mkdir -p "$artifacts"

for tool in Xvfb weston import convert compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

display=:$((90 + RANDOM % 100))
runtime=$(mktemp -d)
chmod 700 "$runtime"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
compositor=""
app=""
trap 'kill $app $compositor 2>/dev/null || true; sleep 0.2; kill $server 2>/dev/null || true; rm -rf "$runtime"' EXIT
export DISPLAY=$display XDG_RUNTIME_DIR=$runtime
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 --socket=wayland-navak --idle-time=0 \
  >"$artifacts/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do [ -S "$runtime/wayland-navak" ] && break; sleep 0.1; done
[ -S "$runtime/wayland-navak" ] || { echo "SKIP: weston did not start here (see $artifacts/weston.log)"; exit 77; }
# Weston fades its desktop in: the desktop is what the screen shows once two looks agree.
import -window root "$artifacts/desktop.png"
for _ in $(seq 50); do
  sleep 0.2
  import -window root "$artifacts/desktop-again.png"
  [ "$(compare -metric AE "$artifacts/desktop.png" "$artifacts/desktop-again.png" null: 2>&1)" = 0 ] && break
  mv "$artifacts/desktop-again.png" "$artifacts/desktop.png"
done
rm -f "$artifacts/desktop-again.png"

. "$(dirname "$0")/smoke_checks.sh"

for scale in 1 2; do
  echo "-- at $scale times"
  shot="$artifacts/wayland-$scale.png"
  QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-navak QT_SCALE_FACTOR=$scale "$navak" 2>"$artifacts/navak-$scale.log" &
  app=$!
  # Up once the title strip's sky blue is on the screen.
  for _ in $(seq 100); do
    sleep 0.1
    if ! kill -0 "$app" 2>/dev/null; then
      grep -q "platform plugin" "$artifacts/navak-$scale.log" &&
        { echo "SKIP: Qt's Wayland platform (qt6-wayland) is not installed"; exit 77; }
      break
    fi
    import -window root "$shot"
    [ "$(pixels_coloured "$shot" '#A6CAF0')" -gt 1000 ] && break
  done
  sleep 0.5
  import -window root "$shot"
  check "at $scale: the window is on the screen" "$([ "$(pixels_coloured "$shot" '#A6CAF0')" -gt 1000 ] && echo yes || echo no)" yes
  check "at $scale: no maroon pixel on the screen" "$(pixels_coloured "$shot" '#800000')" 0
  # The title strip's sky blue starts just inside the window's top-left corner (its black rim).
  corner=$(convert "$shot" -fill black +opaque '#A6CAF0' -trim -format '%X %Y' info: | tr -d '+')
  read -r left top <<<"$corner"
  x=$((left - scale))
  y=$((top - scale))
  at() { echo $(($1 * scale)); }
  check "at $scale: gap between the panels shows the desktop" \
    "$(pixel_of "$shot" $((x + $(at 127))) $((y + $(at 120))))" "$(pixel_of "$artifacts/desktop.png" $((x + $(at 127))) $((y + $(at 120))))"
  check "at $scale: gap under the title strip shows the desktop" \
    "$(pixel_of "$shot" $((x + $(at 300))) $((y + $(at 35))))" "$(pixel_of "$artifacts/desktop.png" $((x + $(at 300))) $((y + $(at 35))))"
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=""
  sleep 0.5
done

echo "screenshots: $artifacts"
finish
