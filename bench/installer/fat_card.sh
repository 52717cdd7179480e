#!/usr/bin/env bash
# An install on a real FAT32 card (Debian's kernel in the QEMU guest of tests/vm/card_vm.sh), this
# tree's navak_install_cli beside the same program built from an older commit, in one run of
# hyperfine inside one guest, so that both meet the same card, kernel and emulated disk.
#
#   bench/installer/fat_card.sh                       beside 6be6db1, before the renamed fonts' flushes
#   BEFORE_REV=<commit> RUNS=<n> bench/installer/fat_card.sh
#
# Results go to $OUT (default build-bench/bench-results/fat-card-<time>): hyperfine's table and JSON.
# Needs root, QEMU and the rest that tests/vm/card_vm.sh needs, hyperfine and dosfstools.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${BUILD:-$root/build-bench}
before_rev=${BEFORE_REV:-6be6db1}
before_build=$build/before-$before_rev
runs=${RUNS:-15}
out=${OUT:-$build/bench-results/fat-card-$(date +%Y%m%d-%H%M%S)}
mkdir -p "$out"

cmake -S "$root" -B "$build" -DNAVAK_BUILD_BENCH=ON -DNAVAK_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target navak_install_cli -j2 >/dev/null
if [ ! -x "$before_build/bench/installer/navak_install_cli" ]; then
  rm -rf "$before_build-src"
  git -C "$root" worktree add -f --detach "$before_build-src" "$before_rev" >/dev/null
  cmake -S "$before_build-src" -B "$before_build" -DNAVAK_BUILD_BENCH=ON -DNAVAK_BUILD_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$before_build" --target navak_install_cli -j2 >/dev/null
fi

image=$out/card.img
card=$out/card
mkdir -p "$card"
mkfs.fat -C -F 32 -n NAVAK "$image" $((64 * 1024)) >/dev/null
echo "commit: $(git -C "$root" rev-parse --short HEAD) beside $before_rev; $runs runs each" | tee "$out/machine.txt"
# The two builds take turns, so that whatever else the machine does weighs on both alike; each
# run starts from a card without the folders, with nothing left to write back. Times in ns.
"$root/tests/vm/card_vm.sh" --image "$image" --mount "$card" --fs vfat --timeout 1800 -- sh -c '
  for run in $(seq "$1"); do
    for build in before after; do
      cli=$2; [ $build = after ] && cli=$3
      rm -rf "$4/resource"; sync
      start=$(date +%s%N); "$cli" --font 1 "$4/" || exit 1; end=$(date +%s%N)
      echo "$build $((end - start))"
    done
  done' _ "$runs" "$before_build/bench/installer/navak_install_cli" "$build/bench/installer/navak_install_cli" "$card" \
  >"$out/times.txt"
rm -f "$image"
python3 - "$out/times.txt" "$before_rev" <<'PY' | tee "$out/summary.md"
import statistics, sys
times = {"before": [], "after": []}
for line in open(sys.argv[1]):
    build, ns = line.split()
    times[build].append(int(ns) / 1e6)
before, after = statistics.median(times["before"]), statistics.median(times["after"])
print(f"| build | runs | median ms | min ms | max ms |\n|---|---|---|---|---|")
for name, label in (("before", sys.argv[2]), ("after", "this tree")):
    t = times[name]
    print(f"| {label} | {len(t)} | {statistics.median(t):.0f} | {min(t):.0f} | {max(t):.0f} |")
print(f"\nthis tree / {sys.argv[2]}: {after / before:.2f} (medians)")
PY
