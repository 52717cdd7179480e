#!/usr/bin/env bash
# What Windows users download, two ways, measured in one run: navak.exe alone (Qt and the run-time
# linked statically, the build scripts/build-windows.sh makes) against the program in its folder of
# DLLs (NAVAK_QT_LINK=shared, the build this one replaced):
#   - the sizes of the program, of the folder, of the zip and the setup;
#   - start-up under Wine, from exec to the X server's MapNotify of the window (bench/startup's
#     time_to_map, which then closes it as a window manager would), runs interleaved on one private
#     Xvfb and one Wine server kept running, so that neither the server's start nor the machine's
#     load falls on one side only. Each copy lies in a folder of its own with nothing on Wine's path.
# Results go to $OUT (default build-bench/bench-results/windows-<time>), with summary.md.
#
#   bench/windows/run.sh              10 timed runs of each, after one untimed run of each
#   RUNS=20 bench/windows/run.sh
#
# Builds what is missing, with the build's time: build-bench/windows-static and windows-shared
# (scripts/build-windows.sh with tests and packages; it needs the prebuilt archives or a cached Qt of
# each kind; remove the folders to time the builds again), and build-bench/'s time_to_map
# (libxcb1-dev, pkg-config).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
runs=${RUNS:-10}
out=${OUT:-$root/build-bench/bench-results/windows-$(date +%Y%m%d-%H%M%S)}
# Build folders of the bench's own, so that the two builds are timed alike, one after the other.
static=$root/build-bench/windows-static shared=$root/build-bench/windows-shared

build() {  # <folder> <NAVAK_QT_LINK>: the build's own time, printed by the script, is kept
  local log=$out/build-$2.log
  if [ ! -f "$1/navak.exe" ] || ! ls "$1"/navak-*-setup.exe >/dev/null 2>&1; then
    NAVAK_QT_LINK=$2 scripts/build-windows.sh "$1" >"$log" 2>&1 || { tail -30 "$log"; exit 1; }
  fi
}
mkdir -p "$out"
build "$static" static
build "$shared" shared
cmake -S . -B build-bench -DNAVAK_BUILD_BENCH=ON -DNAVAK_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target time_to_map -j2 >/dev/null
timer=$root/build-bench/bench/startup/time_to_map

# The two as users have them: the one file in an empty folder; the folder the old zip unpacked to.
rm -rf "$out/one-file" "$out/folder"
mkdir -p "$out/one-file"
cp "$static"/navak-*-win64.exe "$out/one-file/navak.exe"
cmake --install "$shared" --prefix "$out/folder" >/dev/null

total() { awk '{ sum += $1 } END { print sum }'; }
size() { stat -c %s "$@"; }
{
  echo "one_file_exe=$(size "$out/one-file/navak.exe")"
  echo "folder_exe=$(size "$out/folder/navak.exe")"
  echo "folder_bytes=$(find "$out/folder" -type f -printf '%s\n' | total)"
  echo "folder_files=$(find "$out/folder" -type f | wc -l)"
  echo "folder_program_bytes=$(find "$out/folder" -type f ! -path '*/licences/*' -printf '%s\n' | total)"
  echo "folder_program_files=$(find "$out/folder" -type f ! -path '*/licences/*' | wc -l)"
  for build in static shared; do
    folder=$static && [ $build = shared ] && folder=$shared
    echo "${build}_zip=$(size "$folder"/navak-*-win64.zip)"
    echo "${build}_setup=$(size "$folder"/navak-*-setup.exe)"
    grep -h '^Windows build:' "$out/build-$build.log" 2>/dev/null | sed "s/^Windows build: \\([0-9]*\\) s/${build}_build_s=\\1/" || true
  done
} >"$out/sizes.txt"

# One Wine prefix of the bench's own (tests/wine/run.sh makes it), one server for all the runs.
state=$out/wine
read -r display < <(
  Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset 2>"$out/xvfb.log" & echo $! >"$out/xvfb.pid")
export DISPLAY=:$display WINEPREFIX=$state/prefix
stop() {
  wineserver -k 2>/dev/null || true
  kill "$(cat "$out/xvfb.pid")" 2>/dev/null || true
}
trap stop EXIT
tests/wine/run.sh "$state" - cmd /c exit 0 >/dev/null 2>&1 || true
wineserver -w
wineserver -p
time_one() {  # <label> <program>
  "$timer" --timeout-ms 60000 -- "$root/tests/wine/run.sh" "$state" - "$2" 2>>"$out/wine.log" |
    sed "s/^/$1 /" >>"$out/runs.txt"
}
: >"$out/runs.txt"
time_one warmup-one-file "$out/one-file/navak.exe"
time_one warmup-folder "$out/folder/navak.exe"
for ((i = 1; i <= runs; i++)); do
  time_one one-file "$out/one-file/navak.exe"
  time_one folder "$out/folder/navak.exe"
done
python3 "$root/bench/windows/summarise.py" "$out" | tee "$out/summary.md"
