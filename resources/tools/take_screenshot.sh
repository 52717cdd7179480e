#!/usr/bin/env bash
# Photographs the real window for the AppStream metadata, with the see-through parts transparent as a
# user's desktop would show them through it. The window is shot twice, on a black and on a white
# screen: pixels that differ between the two are the screen beneath, and become transparent.
# Usage: take_screenshot.sh <navak executable> <output.png>
#   cmake --build <build> --target navak_screenshot   writes resources/screenshots/main-window.png
set -euo pipefail
navak=$1
out=$2
work=$(mktemp -d)
server=""
app=""
trap 'kill $app $server 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"

shoot() {  # X server option for the screen's colour, output file
    local display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset "$1" >/dev/null 2>&1 &
    server=$!
    for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    DISPLAY=$display XDG_RUNTIME_DIR="$work/runtime" "$navak" &
    app=$!
    # Found by process rather than by title, which is not ours to rely on.
    local window=""
    for _ in $(seq 100); do
        window=$(DISPLAY=$display xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -1) && [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "no window from $navak" >&2; exit 1; }
    sleep 1  # first paint and the date
    # From the screen, not the window: only the screen shows the window's shape.
    local geometry
    geometry=$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")
    local X Y WIDTH HEIGHT
    eval "$(grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$' <<<"$geometry")"
    DISPLAY=$display import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$2"
    kill "$app" "$server"
    wait "$app" "$server" 2>/dev/null || true
}

shoot -br "$work/black.png"
shoot -wr "$work/white.png"
convert "$work/black.png" "$work/white.png" -compose difference -composite -colorspace gray \
    -threshold 0 -negate "$work/opaque.png"
convert "$work/black.png" "$work/opaque.png" -alpha off -compose copy_opacity -composite \
    -strip -define png:exclude-chunks=date,time "$out"
echo "screenshot: $out"
