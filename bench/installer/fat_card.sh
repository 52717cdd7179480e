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
# Each run starts from a card without the folders, with nothing left to write back.
"$root/tests/vm/card_vm.sh" --image "$image" --mount "$card" --fs vfat --timeout 1800 -- \
  hyperfine -N --style basic --warmup 2 --runs "$runs" \
    --prepare "sh -c 'rm -rf $card/resource && sync'" \
    --export-markdown "$out/fat-card.md" --export-json "$out/fat-card.json" \
    -n "$before_rev" "$before_build/bench/installer/navak_install_cli --font 1 $card/" \
    -n "this tree" "$build/bench/installer/navak_install_cli --font 1 $card/"
rm -f "$image"
cat "$out/fat-card.md"
