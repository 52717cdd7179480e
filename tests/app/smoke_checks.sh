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

# The line the test ends with, and its status.
finish() {
  echo "$passed passed, $failures failed"
  [ "$failures" -eq 0 ]
}
