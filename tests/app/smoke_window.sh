#!/usr/bin/env bash
# The real window on a real (virtual) X screen: placed in the middle of a 1024 x 768 desktop,
# see-through where the layout has no panel, sky blue on the title strip.
# Usage: smoke_window.sh <navak executable> <folder for the screenshot>
set -euo pipefail
navak=$1
artifacts=$2
mkdir -p "$artifacts"

for tool in Xvfb xdotool xwininfo import; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
trap 'kill $app $server 2>/dev/null || true' EXIT
app=""
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}'; }
ground=$(pixel 400 300)

"$navak" &
app=$!
window=$(xdotool search --sync --onlyvisible --name '^Form1$' | head -1)
sleep 0.5

geometry=$(xwininfo -id "$window")
x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
w=$(awk '/Width:/ {print $2}' <<<"$geometry")
h=$(awk '/Height:/ {print $2}' <<<"$geometry")
import -window root "$artifacts/window.png"

failures=0
check() {  # name, actual, expected
  if [ "$2" = "$3" ]; then echo "PASS: $1"; else echo "FAIL: $1: got $2, want $3"; failures=$((failures + 1)); fi
}
check "placed in the middle of the desktop" "$x,$y" "275,254"
check "size" "${w}x$h" "473x259"
# The 5-pixel gap between the left and the right panel, and the one under the title strip.
check "gap between the panels shows the screen beneath" "$(pixel $((275 + 127)) $((254 + 120)))" "$ground"
check "gap under the title strip shows the screen beneath" "$(pixel $((275 + 300)) $((254 + 35)))" "$ground"
check "title strip is sky blue" "$(pixel $((275 + 300)) $((254 + 20)))" "#A6CAF0"

echo "screenshot: $artifacts/window.png"
[ "$failures" -eq 0 ] && echo "$((5)) passed, 0 failed" || echo "$((5 - failures)) passed, $failures failed"
exit "$failures"
