#!/usr/bin/env bash
# Times and weighs the install's file work, each figure beside its peer in one run:
#   1+4. every payload installed by navak_install_cli beside cp of the same font file to the four
#        names followed by sync, on a card folder in tmpfs and one on disk (hyperfine);
#   2.   peak memory of the install beside the same program doing nothing (/usr/bin/time -v,
#        /proc/self/status, heaptrack when present);
#   5.   the same work in process, without process start (Google Benchmark).
# Results go to $OUT (default build-bench/bench-results/installer-<time>), with summary.md.
#
#   bench/installer/run.sh                 everything (about 10 minutes)
#   QUICK=1 bench/installer/run.sh         fewer runs, for a try of the script
#
# Needs: hyperfine, time, heaptrack (optional), libbenchmark-dev, python3.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${BUILD:-$root/build-bench}
tmpfs_card=${TMPFS_CARD:-/dev/shm/navak-bench-card}
disk_card=${DISK_CARD:-/var/tmp/navak-bench-card}
out=${OUT:-$build/bench-results/installer-$(date +%Y%m%d-%H%M%S)}
quick=${QUICK:-0}

for tool in hyperfine /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install -y hyperfine time python3" >&2; exit 1; }
done

cmake -S "$root" -B "$build" -DNAVAK_BUILD_BENCH=ON -DNAVAK_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target navak_install_cli bench_install -j2 >/dev/null
cli=$build/bench/installer/navak_install_cli
gbench=$build/bench/installer/bench_install

[ "$(stat -f -c %T /dev/shm)" = tmpfs ] || echo "warning: $tmpfs_card is not on tmpfs" >&2
mkdir -p "$out" "$tmpfs_card" "$disk_card"

# The font file each payload was built from, read from the resource list.
font_file() {
  sed -n "s|.*alias=\"FONT0$1\"[^>]*>\([^<]*\)</file>.*|$root/resources/\1|p" "$root/resources/navak.qrc"
}

names=(Sans-Serif_Latin-Italic.ttf Sans-Serif_Latin-Regular.ttf Sans-Serif_Latin-Bold.ttf
       Sans-Serif_Latin-BoldItalic.ttf)
runs=(--warmup 3 --min-runs 20)
[ "$quick" = 1 ] && runs=(--warmup 1 --runs 5)

{
  echo "nproc: $(nproc)"
  echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
  echo "kernel: $(uname -r)"
  echo "commit: $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo ?)"
  echo "tmpfs card: $tmpfs_card ($(findmnt -n -o FSTYPE -T "$tmpfs_card" | head -1))"
  disk_device=$(df --output=source "$disk_card" | tail -1)
  echo "disk card: $disk_card ($(findmnt -n -o FSTYPE -T "$disk_card" | head -1) on $disk_device," \
       "rotational=$(cat /sys/block/"$(basename "$disk_device")"/queue/rotational 2>/dev/null || echo '?'))"
  echo "hyperfine: $(hyperfine --version)"
} >"$out/machine.txt"
cat "$out/machine.txt"
for font in 1 2 3 4 5; do echo "FONT0$font $(stat -c %s "$(font_file "$font")")"; done >"$out/sizes.txt"

# ---- 1 and 4: install beside cp + sync, every payload, both media --------------------------------
for medium in tmpfs disk; do
  card=$tmpfs_card
  [ "$medium" = disk ] && card=$disk_card
  fonts=$card/resource/fonts
  for font in 1 2 3 4 5; do
    file=$(font_file "$font")
    copies="mkdir -p $fonts"
    for name in "${names[@]}"; do copies+=" && cp $file $fonts/$name"; done
    targets=""
    for name in "${names[@]}"; do targets+=" $fonts/$name"; done
    echo "== install font0$font ($(stat -c %s "$file") B) on $medium"
    # Every run starts from a card without the folders and with nothing left to write back.
    hyperfine "${runs[@]}" -N --style basic \
      --prepare "sh -c 'rm -rf $card/resource && sync'" \
      --export-json "$out/install-$medium-font0$font.json" \
      -n "navak install" "$cli --font $font $card/" \
      -n "cp + sync" "sh -c '$copies && sync'" \
      -n "cp + sync of the files" "sh -c '$copies && sync $targets $fonts $card/resource $card'" \
      -n "navak_install_cli --idle" "$cli --idle $card/" \
      >"$out/install-$medium-font0$font.txt"
    rm -rf "$card/resource"
  done
done

# ---- 2: peak memory of an install beside the same process idle -----------------------------------
memory_runs=7
[ "$quick" = 1 ] && memory_runs=3
: >"$out/memory.txt"
for run in $(seq "$memory_runs"); do
  for mode in install idle; do
    rm -rf "$tmpfs_card/resource"
    flag=""
    [ "$mode" = idle ] && flag=--idle
    /usr/bin/time -v -o "$out/time-$mode-$run.txt" "$cli" --status $flag --font 1 "$tmpfs_card/" \
      2>"$out/status-$mode-$run.txt"
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$out/time-$mode-$run.txt")
    anon=$(sed -n 's/^RssAnon: \([0-9]*\) kB/\1/p' "$out/status-$mode-$run.txt")
    file_backed=$(sed -n 's/^RssFile: \([0-9]*\) kB/\1/p' "$out/status-$mode-$run.txt")
    echo "$mode maxrss_kb=$peak rss_anon_kb=$anon rss_file_kb=$file_backed" >>"$out/memory.txt"
  done
done
rm -rf "$tmpfs_card/resource"
if command -v heaptrack >/dev/null; then
  for mode in install idle; do
    flag=""
    [ "$mode" = idle ] && flag=--idle
    heaptrack -o "$out/heaptrack-$mode" "$cli" $flag --font 1 "$tmpfs_card/" >/dev/null 2>&1
    peak=$(heaptrack_print -f "$out"/heaptrack-$mode.*zst 2>/dev/null \
           | sed -n 's/^peak heap memory consumption: //p')
    echo "heaptrack $mode peak_heap=$peak" >>"$out/memory.txt"
    rm -rf "$tmpfs_card/resource"
  done
fi
cat "$out/memory.txt"

# ---- 5: the same work in process ---------------------------------------------------------------
min_time=0.5
repetitions=5
[ "$quick" = 1 ] && { min_time=0.1; repetitions=2; }
NAVAK_BENCH_TMPFS_CARD=$tmpfs_card/ NAVAK_BENCH_DISK_CARD=$disk_card/ "$gbench" \
  --benchmark_min_time=$min_time --benchmark_repetitions=$repetitions \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$out/inprocess.json" --benchmark_out_format=json >"$out/inprocess.txt"

python3 "$root/bench/installer/summarise.py" "$out" "$(stat -c %s "$(font_file 1)")" | tee "$out/summary.md"
