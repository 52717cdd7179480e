#!/usr/bin/env bash
# The real window on a real (virtual) X screen, as a person finds it: placed in the middle of a
# 1024 x 768 desktop, see-through where the layout has no panel (the desktop shows there and takes
# the clicks), sky blue on the title strip, never the maroon the see-through parts are keyed on;
# and the same after a window manager has minimised and restored it, on screens scaled to 150 % and
# 200 %, and after a move from a screen at 100 % onto one at 200 %.
# Usage: smoke_window.sh <navak executable> <folder for the screenshots>
set -euo pipefail
navak=$1
artifacts=$2
mkdir -p "$artifacts"

for tool in Xvfb xdotool xwininfo xprop xsetroot import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

desktop="#3A6B8C"  # a colour of the desktop's that nothing in the window has
server=""
app=""
manager=""
announced=$(mktemp)
trap 'kill $app $manager $server 2>/dev/null || true; rm -f "$announced"' EXIT
. "$(dirname "$0")/smoke_checks.sh"
virtual_screen 1024x768 "$announced"
xsetroot -solid "$desktop"
root=$(($(xwininfo -root | awk '/Window id/ {print $4}')))
# The name the window goes by is the desktop entry's.
name=$(sed -n 's/^Name=//p' "$(dirname "$0")/../../resources/linux/navak.desktop.in" | head -1)

pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}'; }
# The window that a click at this point of the screen would reach.
window_under() {
  xdotool mousemove "$1" "$2"
  sleep 0.1
  xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p'
}

# Polls the command every 0.1 s, for at most 10 s, until it succeeds; its status. A busy machine
# only makes this slower, and a fast one does not wait out a fixed pause.
poll() {
  local _
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The program's window, once the server shows it.
shown() { window=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -1) && [ -n "$window" ]; }
# Its place and size, the same in two reads a tenth of a second apart: the window manager is done with it.
still() { local was="$x,$y,$w,$h"; sleep 0.1; geometry; [ "$x,$y,$w,$h" = "$was" ]; }

launch() {  # environment for the program, as NAME=VALUE words
  env "$@" "$navak" &
  app=$!
  poll shown || { echo "FAIL: the window never showed"; exit 1; }
  geometry
  poll still || true
}

start() {  # the same, painted through for a screenshot
  launch "$@"
  sleep 0.7
}

stop() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
}

geometry() {
  local info
  info=$(xwininfo -id "$window")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  w=$(awk '/Width:/ {print $2}' <<<"$info")
  h=$(awk '/Height:/ {print $2}' <<<"$info")
}

# The checks of a window shown at the given scale; the points are in the layout's pixels.
check_see_through() {  # case, scale
  local case=$1 scale=$2
  at() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s }'; }
  geometry
  import -window root "$artifacts/$case.png"
  check "$case: no maroon pixel on the screen" "$(pixels_coloured "$artifacts/$case.png" "#800000")" 0
  # The 5-pixel gap between the left and the right panel, and the one under the title strip.
  check "$case: gap between the panels shows the desktop" "$(pixel $((x + $(at 127))) $((y + $(at 120))))" "$desktop"
  check "$case: gap under the title strip shows the desktop" "$(pixel $((x + $(at 300))) $((y + $(at 35))))" "$desktop"
  check "$case: a click in the gap reaches the desktop" "$(window_under $((x + $(at 127))) $((y + $(at 120))))" "$root"
  check "$case: title strip is sky blue" "$(pixel $((x + $(at 300))) $((y + $(at 20))))" "#A6CAF0"
}

echo "-- at rest"
start
geometry
check "placed in the middle of the desktop" "$x,$y" "275,254"
check "size" "${w}x$h" "473x259"
check "the program's icon" "$(xprop -id "$window" _NET_WM_ICON | grep -c 'Icon (32 x 32)')" 1
# The window's pictures and icon are of kinds Qt reads itself; asking every image plugin about them
# cost start-up time and memory.
check "no image plugin loaded at start" "$(grep -c '/imageformats/' "/proc/$app/maps")" 0
check_see_through "at-rest" 1
stop

if command -v openbox >/dev/null; then
  echo "-- minimised and restored by a window manager"
  openbox >/dev/null 2>&1 &
  manager=$!
  managing() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  poll managing || { echo "FAIL: openbox took no charge of the screen"; exit 1; }
  start
  geometry
  # The minimise button, in the title strip.
  xdotool mousemove $((x + 414)) $((y + 16)) click 1
  for _ in $(seq 50); do
    xwininfo -id "$window" | grep -q "IsViewable" || break
    sleep 0.1
  done
  check "minimised: off the screen" "$(xwininfo -id "$window" | awk '/Map State/ {print $3}')" "IsUnMapped"
  xdotool windowactivate --sync "$window" 2>/dev/null
  sleep 0.7
  check_see_through "restored" 1
  stop

  # Qt 6.4 sometimes takes the window's place inside openbox's frame (0,0) for its place on the
  # screen, from the start of a run: the drop-down list then opened in the screen's corner and a
  # drag of the title strip jumped there. A fresh program each time, since it goes wrong per run.
  echo "-- drop-down list and drag under a window manager, 20 runs"
  misplaced_lists="" misplaced_drags=""
  # The program's window other than its main one: the drop-down list.
  list_shown() { list=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vx "$window" | head -1) && [ -n "$list" ]; }
  for run in $(seq 20); do
    launch
    xdotool mousemove $((x + 264)) $((y + 72)) click 1  # the drop-down's arrow
    list=""
    poll list_shown || true
    listed="none"
    [ -n "$list" ] && listed=$(xdotool getwindowgeometry --shell "$list" | awk -F= '/^[XY]=/ {printf "%s%s", sep, $2; sep=","}')
    # The list opens under the field (144, 61, 129 x 22), its edge a pixel either way by style.
    awk -v got="$listed" -v x=$((x + 144)) -v y=$((y + 83)) 'BEGIN { split(got, p, ","); exit !(got != "none" &&
        p[1] >= x - 2 && p[1] <= x + 2 && p[2] >= y - 2 && p[2] <= y + 2) }' || misplaced_lists+=" $run:$listed"
    xdotool key Escape
    poll eval '! list_shown' || true
    xdotool mousemove $((x + 300)) $((y + 16)) mousedown 1 mousemove $((x + 350)) $((y + 40)) \
      mousemove $((x + 400)) $((y + 66)) mouseup 1
    from="$x,$y" to="$((x + 100)),$((y + 50))"
    moved() { geometry; [ "$x,$y" = "$to" ]; }
    poll moved || misplaced_drags+=" $run:$from->$x,$y"
    stop
  done
  check "the drop-down list opened under its field in each run" "${misplaced_lists:-none}" "none"
  check "a drag moved the window with the pointer in each run" "${misplaced_drags:-none}" "none"
  kill "$manager"
  wait "$manager" 2>/dev/null || true
  manager=""
else
  echo "SKIP: minimise and restore: openbox is not installed"
fi

for scale in 1.5 2; do
  echo "-- at $scale times"
  start QT_SCALE_FACTOR=$scale
  check_see_through "scale-$scale" "$scale"
  stop
done

if command -v xrandr >/dev/null; then
  echo "-- moved onto a screen at 200 %"
  # A second virtual screen, twice as wide, split into two monitors: the left at 100 %, the right
  # at 200 %.
  kill "$server"
  wait "$server" 2>/dev/null || true
  virtual_screen 2048x768 "$announced"
  xsetroot -solid "$desktop"
  root=$(($(xwininfo -root | awk '/Window id/ {print $4}')))
  xrandr --setmonitor left 1024/271x768/203+0+0 screen >/dev/null
  xrandr --setmonitor right 1024/271x768/203+1024+0 none >/dev/null
  start QT_SCREEN_SCALE_FACTORS="left=1;right=2"
  xdotool windowmove "$window" 1100 100
  sleep 1
  geometry
  check "moved: the size of the layout at 200 %" "${w}x$h" "946x518"
  check_see_through "moved" 2
  stop
else
  echo "SKIP: a move between screens: xrandr is not installed"
fi

echo "screenshots: $artifacts"
finish
