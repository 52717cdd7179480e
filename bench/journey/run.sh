#!/usr/bin/env bash
# The real window installing onto a FAT32 card slowed to a phone's rate, inside the QEMU guest of
# tests/vm/card_vm.sh with QEMU's own throttling on the card's disk: this tree's window beside the
# same window built from an older commit, in one guest, on a virtual X screen.
#
#   bench/journey/run.sh                     beside a933c34, the card work inside the click
#   BEFORE_REV=<commit> RUNS=<n> WRITE_BPS=<bytes/s> READ_BPS=<bytes/s> bench/journey/run.sh
#
# Results go to $OUT (default build-bench/bench-results/journey-<time>): each run's line and a
# summary. Needs root, QEMU and the rest that tests/vm/card_vm.sh needs, Xvfb and dosfstools.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${BUILD:-$root/build-bench}
before_rev=${BEFORE_REV:-a933c34}
before_build=$build/before-$before_rev
runs=${RUNS:-3}
write_bps=${WRITE_BPS:-1048576}
read_bps=${READ_BPS:-2097152}
out=${OUT:-$build/bench-results/journey-$(date +%Y%m%d-%H%M%S)}
mkdir -p "$out"

cmake -S "$root" -B "$build" -DNAVAK_BUILD_BENCH=ON -DNAVAK_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target window_on_card -j2 >/dev/null
if [ ! -x "$before_build/bench/journey/window_on_card" ]; then
  rm -rf "$before_build-src"
  git -C "$root" worktree add -f --detach "$before_build-src" "$before_rev" >/dev/null
  # The older tree has no such benchmark: the same source, built against its window.
  cp -r "$root/bench/journey" "$before_build-src/bench/"
  sed -i 's/foreach(area calendar installer startup)/foreach(area calendar installer journey startup)/' \
    "$before_build-src/bench/CMakeLists.txt"
  cmake -S "$before_build-src" -B "$before_build" -DNAVAK_BUILD_BENCH=ON -DNAVAK_BUILD_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$before_build" --target window_on_card -j2 >/dev/null
fi

image=$out/card.img
card=$out/card
mkdir -p "$card"
mkfs.fat -C -F 32 -n NAVAK "$image" $((64 * 1024)) >/dev/null
cat >"$out/in_guest.sh" <<GUEST
set -u
Xvfb :7 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
sleep 3
for run in \$(seq $runs); do
  for which in before after; do
    [ \$which = before ] && program=$before_build/bench/journey/window_on_card \
      || program=$build/bench/journey/window_on_card
    rm -rf $card/resource && sync
    echo "\$which \$(DISPLAY=:7 QT_QPA_PLATFORM=xcb \$program --font 5 $card/)"
  done
done
GUEST
echo "commit: $(git -C "$root" rev-parse --short HEAD) beside $before_rev; $runs runs each;" \
  "card writes $write_bps B/s, reads $read_bps B/s" | tee "$out/machine.txt"
"$root/tests/vm/card_vm.sh" --image "$image" --mount "$card" --fs vfat --timeout 1800 --memory 1024 \
  --drive-options "throttling.bps-write=$write_bps,throttling.bps-read=$read_bps" \
  -- sh "$out/in_guest.sh" | tee "$out/runs.txt"
rm -f "$image"
python3 "$root/bench/journey/summarise.py" "$out/runs.txt" "$root/resources" 5 "$write_bps" "$read_bps" \
  | tee "$out/summary.md"
