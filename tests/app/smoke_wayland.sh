#!/usr/bin/env bash
# The real window on Wayland: a Wayland client cannot shape its window, so the see-through ground
# must be real transparency there. Weston runs as a window of a virtual X screen, and a screenshot
# of that screen is what a user of the compositor sees: the desktop between the panels, and never
# the maroon the see-through parts are keyed on; at 100 % and at 200 %. The compositor's own record
# of what the window told it gives the app id it matches to a desktop entry.
# Usage: smoke_wayland.sh <navak executable> <folder for the screenshots> <app id>
set -euo pipefail
navak=$1
artifacts=$2
app_id=$3
mkdir -p "$artifacts"

for tool in Xvfb weston xdotool import convert compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

desktop="#3A6B8C"  # a colour of the desktop's that nothing in the window has
runtime=$(mktemp -d)
chmod 700 "$runtime"
server=""
compositor=""
app=""
trap 'kill $app $compositor 2>/dev/null || true; sleep 0.2; kill $server 2>/dev/null || true; rm -rf "$runtime"' EXIT
. "$(dirname "$0")/smoke_checks.sh"
virtual_screen 1024x768 "$runtime/display"
export XDG_RUNTIME_DIR=$runtime

# A plain desktop of one colour, and nothing that moves by itself: no fades, no panel clock, so that
# a screenshot shows the window as it stands, not a frame of an animation that a busy machine drew
# late.
cat >"$runtime/weston.ini" <<EOF
[core]
idle-time=0
[shell]
background-color=0xff${desktop#\#}
panel-position=none
animation=none
close-animation=none
startup-animation=none
focus-animation=none
locking=false
EOF
# The "proto" scope records every request a client makes, set_app_id among them. Weston adds to a
# log it finds, so the last run's is cleared first.
rm -f "$artifacts/weston.log"
weston --config="$runtime/weston.ini" --backend=x11-backend.so --use-pixman --width=1024 --height=768 \
  --socket=wayland-navak --logger-scopes=log,proto --log="$artifacts/weston.log" >"$artifacts/weston.err" 2>&1 &
compositor=$!
for _ in $(seq 600); do [ -S "$runtime/wayland-navak" ] && break; sleep 0.1; done
[ -S "$runtime/wayland-navak" ] || { echo "SKIP: weston did not start here (see $artifacts/weston.log)"; exit 77; }

# Weston draws its pointer where the X pointer last was, and places each window at random: parked in
# the screen's bottom-right corner, the pointer can never cover a pixel that a check looks at.
xdotool mousemove 1020 764

# Waits until two screenshots in a row agree and `ready` holds for them; a busy machine only makes
# this take longer. The screenshot is left in $1. Gives up at once when the program has ended.
settled() {  # screenshot, ready command...
  local shot=$1 previous="$1.previous.png"
  shift
  for _ in $(seq 300); do
    sleep 0.1
    [ -z "$app" ] || kill -0 "$app" 2>/dev/null || break
    import -window root "$shot"
    if [ -f "$previous" ] && [ "$(compare -metric AE "$shot" "$previous" null: 2>&1)" = 0 ] && "$@" "$shot"; then
      rm -f "$previous"
      return 0
    fi
    cp "$shot" "$previous"
  done
  rm -f "$previous"
  return 1
}
window_shown() { [ "$(pixels_coloured "$1" '#A6CAF0')" -gt 1000 ]; }
desktop_only() { [ "$(pixels_coloured "$1" '#A6CAF0')" -eq 0 ]; }
# Weston's shell draws the desktop in a program of its own, which a busy machine starts late; until
# then the screen is black, and a window on it would show black through its gaps.
desktop_drawn() { [ "$(pixels_coloured "$1" "$desktop")" -gt $((1024 * 768 * 9 / 10)) ]; }

settled "$artifacts/desktop.png" desktop_drawn || { echo "FAIL: Weston never drew its desktop"; exit 1; }

for scale in 1 2; do
  echo "-- at $scale times"
  shot="$artifacts/wayland-$scale.png"
  QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-navak QT_SCALE_FACTOR=$scale "$navak" 2>"$artifacts/navak-$scale.log" &
  app=$!
  if ! settled "$shot" window_shown; then
    grep -q "platform plugin" "$artifacts/navak-$scale.log" &&
      { echo "SKIP: Qt's Wayland platform (qt6-wayland) is not installed"; exit 77; }
  fi
  check "at $scale: the window is on the screen" "$(window_shown "$shot" && echo yes || echo no)" yes
  check "at $scale: no maroon pixel on the screen" "$(pixels_coloured "$shot" '#800000')" 0
  # The title strip's sky blue starts just inside the window's top-left corner (its black rim).
  corner=$(convert "$shot" -fill black +opaque '#A6CAF0' -trim -format '%X %Y' info: | tr -d '+')
  read -r left top <<<"$corner"
  x=$((left - scale))
  y=$((top - scale))
  at() { echo $(($1 * scale)); }
  check "at $scale: gap between the panels shows the desktop" \
    "$(pixel_of "$shot" $((x + $(at 127))) $((y + $(at 120))))" "$desktop"
  check "at $scale: gap under the title strip shows the desktop" \
    "$(pixel_of "$shot" $((x + $(at 300))) $((y + $(at 35))))" "$desktop"
  if [ "$scale" = 1 ]; then
    # What the window told the compositor, as the compositor recorded it.
    told=$(sed -n 's/.*xdg_toplevel@[0-9]*\.set_app_id("\([^"]*\)").*/\1/p' "$artifacts/weston.log" | sort -u | paste -sd,)
    check "the compositor knows the window by its desktop entry's name" "$told" "$app_id"
  fi
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=""
  # The next window must not share the screen with this one.
  settled "$artifacts/after-$scale.png" desktop_only || true
  rm -f "$artifacts/after-$scale.png"
done

echo "screenshots: $artifacts"
finish
