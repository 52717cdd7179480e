#!/usr/bin/env bash
# Start-up to a mapped window and peak memory: the real program beside a bare Qt Widgets window of
# the same size, beside that bare window with the program's five fonts registered, and beside that
# one showing the program's captions as plain labels, all on one private Xvfb, runs interleaved so
# that the machine's load falls on all alike.
#   - time from exec to the X server's MapNotify of the first top-level window (time_to_map), the
#     window then closed by WM_DELETE_WINDOW after a short settle so that the first frames are painted;
#   - the CPU time of that life (user and system, from wait4), which the load moves less;
#   - peak resident memory by /usr/bin/time -v over the same life: start, map, paint, close.
# Results go to $OUT (default build-bench/bench-results/startup-<time>), with summary.md.
#
#   bench/startup/run.sh                 20 timed runs and 10 weighed runs of each (about 1 minute)
#   RUNS=30 MEMORY_RUNS=10 bench/startup/run.sh
#   NAVAK=build/navak bench/startup/run.sh     another build of the program
#   BEFORE=/tmp/navak-old bench/startup/run.sh  an older build too, in the same runs, for a before and after
#
# Needs: xvfb, time, libxcb1-dev, pkg-config, python3.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${BUILD:-$root/build-bench}
out=${OUT:-$build/bench-results/startup-$(date +%Y%m%d-%H%M%S)}
runs=${RUNS:-20}
memory_runs=${MEMORY_RUNS:-10}
settle_ms=${SETTLE_MS:-300}

for tool in Xvfb /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install -y xvfb time python3" >&2; exit 1; }
done

cmake -S "$root" -B "$build" -DNAVAK_BUILD_BENCH=ON -DNAVAK_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(minimal_window window_with_payload_fonts window_with_captions time_to_map)
[ -z "${NAVAK:-}" ] && targets+=(navak)
cmake --build "$build" --target "${targets[@]}" -j2 >/dev/null
navak=${NAVAK:-$build/navak}
minimal=$build/bench/startup/minimal_window
timer=$build/bench/startup/time_to_map
mkdir -p "$out"

# A private server and runtime folder: nobody else's windows, no warnings about the folder.
runtime=$(mktemp -d)
exec {display_pipe}<> <(:)
Xvfb -displayfd "$display_pipe" -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$runtime"' EXIT
read -r -t 10 display <&"$display_pipe" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb
# Named is not yet listening on a fresh machine: wait until the server takes a connection.
for _ in $(seq 200); do
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).connect(sys.argv[1])' \
    "/tmp/.X11-unix/X$display" 2>/dev/null && break
  sleep 0.05
done

{
  echo "nproc: $(nproc)"
  echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
  echo "kernel: $(uname -r)"
  echo "commit: $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo ?)"
  echo "qt: $(dpkg-query -W -f='${Version}' libqt6widgets6 2>/dev/null || echo '?')"
  echo "navak: $navak ($(stat -c %s "$navak") B)"
} >"$out/machine.txt"
cat "$out/machine.txt"

# The three programs, by the names the results use.
declare -A binary=([navak]=$navak [minimal]=$minimal [fonts]=$build/bench/startup/window_with_payload_fonts
                   [captions]=$build/bench/startup/window_with_captions)
programs=(navak minimal fonts captions)
if [ -n "${BEFORE:-}" ]; then
  binary[before]=$BEFORE
  programs=(before "${programs[@]}")
fi

# Warm the page cache and the font cache for all, so that every timed run starts alike.
for _ in 1 2; do
  for program in "${programs[@]}"; do "$timer" --settle-ms 100 -- "${binary[$program]}" >/dev/null; done
done

: >"$out/map.txt"
for run in $(seq "$runs"); do
  for program in "${programs[@]}"; do
    echo "$program $("$timer" --settle-ms "$settle_ms" -- "${binary[$program]}")" >>"$out/map.txt"
  done
done

: >"$out/memory.txt"
for run in $(seq "$memory_runs"); do
  for program in "${programs[@]}"; do
    "$timer" --settle-ms "$settle_ms" -- /usr/bin/time -v -o "$out/time-$program-$run.txt" "${binary[$program]}" \
      >/dev/null
    echo "$program maxrss_kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$out/time-$program-$run.txt")" \
      >>"$out/memory.txt"
  done
done

# Where the heap goes, when heaptrack is there: its peak over the same life.
if command -v heaptrack >/dev/null; then
  : >"$out/heaptrack.txt"
  for program in "${programs[@]}"; do
    # heaptrack's first start on a fresh machine reads its symbols for seconds: give it time, and
    # let a failed run cost its figure, not the results above.
    "$timer" --settle-ms "$settle_ms" --timeout-ms 60000 -- heaptrack -o "$out/heaptrack-$program" \
      "${binary[$program]}" >/dev/null 2>&1 || echo "heaptrack run of $program failed" >&2
    peak=$(heaptrack_print -f "$out"/heaptrack-$program.*zst 2>/dev/null \
           | sed -n 's/^peak heap memory consumption: //p')
    echo "$program $peak" >>"$out/heaptrack.txt"
  done
fi

python3 - "$out" "${programs[@]}" <<'PY' | tee "$out/summary.md"
import pathlib, statistics, sys
folder = pathlib.Path(sys.argv[1])
programs = tuple(sys.argv[2:])
titles = {"before": "navak before", "navak": "navak", "minimal": "minimal window",
          "fonts": "minimal window + payload fonts", "captions": "+ the captions as plain labels"}

def table(path, key):
    values = {p: [] for p in programs}
    for line in (folder / path).read_text().splitlines():
        # The window's name comes last and may hold spaces.
        program, *fields = line.split(" name=", 1)[0].split()
        fields = dict(f.split("=", 1) for f in fields)
        values[program].append(float(fields[key]))
    return values

def describe(values, scale=1.0):
    v = sorted(x * scale for x in values)
    q = statistics.quantiles(v, n=4) if len(v) >= 4 else (v[0], 0, v[-1])
    return f"{statistics.median(v):.1f} ({q[0]:.1f}–{q[2]:.1f}; {v[0]:.1f}–{v[-1]:.1f})"

def ratios(median):
    shown = [f"{median['navak'] / median['fonts']:.2f}", f"{median['navak'] / median['captions']:.2f}"]
    if "before" in median:
        shown.insert(0, f"{median['before'] / median['fonts']:.2f}")
    return " | ".join(shown)

def row(label, values, scale):
    median = {p: statistics.median(values[p]) for p in programs}
    cells = " | ".join(describe(values[p], scale) for p in programs)
    print(f"| {label} | {cells} | {ratios(median)} |")

maps = table("map.txt", "map_ms")
print("median (p25–p75; min–max)\n")
heads = (["before / fonts"] if "before" in programs else []) + ["navak / fonts", "navak / captions"]
print("| | " + " | ".join(titles[p] for p in programs) + " | " + " | ".join(heads) + " |")
print("|---" * (1 + len(programs) + len(heads)) + "|")
row(f"exec to mapped, ms ({len(maps['navak'])} runs each)", maps, 1)
row("CPU time of the life, ms", table("map.txt", "cpu_ms"), 1)
memory = table("memory.txt", "maxrss_kb")
row(f"peak RSS, /usr/bin/time -v, MiB ({len(memory['navak'])} runs each)", memory, 1 / 1024)
row("peak RSS of the timed runs (wait4), MiB", table("map.txt", "maxrss_kb"), 1 / 1024)
heap = folder / "heaptrack.txt"
if heap.exists():
    peaks = dict(line.split(maxsplit=1) for line in heap.read_text().splitlines() if len(line.split()) == 2)
    def number(text):
        units = {"K": 1e3, "M": 1e6, "G": 1e9}
        return float(text[:-1]) * units[text[-1]] if text[-1] in units else float(text)
    if all(p in peaks for p in programs):
        shown = ratios({p: number(peaks[p]) for p in programs})
    else:
        shown = " | ".join("" for _ in heads)
    print("| heaptrack peak heap (1 run) | " + " | ".join(peaks.get(p, "?") for p in programs) + f" | {shown} |")
PY
