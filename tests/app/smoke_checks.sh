# Sourced by the smoke tests: a check that counts, and what a screenshot shows.

passed=0
failures=0
check() {  # what, actual, expected
  if [ "$2" = "$3" ]; then
    echo "PASS: $1"
    passed=$((passed + 1))
  else
    echo "FAIL: $1: got $2, want $3"
    failures=$((failures + 1))
  fi
}

# The colour of one pixel of a screenshot, as #RRGGBB.
pixel_of() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}'; }

# How many pixels of a screenshot have exactly this colour.
pixels_coloured() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:; }

# Starts a virtual X screen of the given size in the background ($server) and exports its DISPLAY.
# The X server picks a display nobody uses and names it, in the file given, once it takes
# connections: another test's screen is never ours, and a busy machine only makes this slower.
virtual_screen() {  # width x height, file for the display's number
  : >"$2"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$2" >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 600); do [ -s "$2" ] && break; sleep 0.1; done
  [ -s "$2" ] || { echo "FAIL: Xvfb announced no display"; exit 1; }
  export DISPLAY=:$(cat "$2")
}

# The line the test ends with, and its status.
finish() {
  echo "$passed passed, $failures failed"
  [ "$failures" -eq 0 ]
}
