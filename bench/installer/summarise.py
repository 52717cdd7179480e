#!/usr/bin/env python3
"""Turns one run of bench/installer/run.sh into the markdown tables of bench/README.md.

usage: summarise.py RESULTS_FOLDER LARGEST_PAYLOAD_BYTES
"""
import json
import pathlib
import re
import statistics
import sys

folder = pathlib.Path(sys.argv[1])
payload_bytes = int(sys.argv[2])
ours = "navak install"


def quartiles(values):
    values = sorted(values)
    if len(values) < 4:
        return values[0], values[-1]
    q = statistics.quantiles(values, n=4)
    return q[0], q[2]


def hyperfine(medium, font):
    data = json.loads((folder / f"install-{medium}-font0{font}.json").read_text())
    return {r["command"]: [t * 1000 for t in r["times"]] for r in data["results"]}


def cell(times):
    low, high = quartiles(times)
    return f"{statistics.median(times):.1f} ({low:.1f}–{high:.1f}; {min(times):.1f}–{max(times):.1f})"


print("### Install of the largest payload (FONT01) beside cp + sync, hyperfine\n")
print("ms: median (p25–p75; min–max) over the runs; ratio = median of the row / median of navak install.\n")
print("| medium | command | ms | runs | ratio |")
print("|---|---|---|---|---|")
for medium in ("tmpfs", "disk"):
    results = hyperfine(medium, 1)
    base = statistics.median(results[ours])
    for command, times in results.items():
        ratio = statistics.median(times) / base
        print(f"| {medium} | {command} | {cell(times)} | {len(times)} | {ratio:.2f} |")

print("\n### Every payload, medians in ms\n")
print("| medium | payload | bytes | navak install | cp + sync | ratio | cp + sync of the files | ratio |")
print("|---|---|---|---|---|---|---|---|")
sizes = dict(line.split() for line in (folder / "sizes.txt").read_text().splitlines())
for medium in ("tmpfs", "disk"):
    for font in range(1, 6):
        results = hyperfine(medium, font)
        navak = statistics.median(results[ours])
        plain = statistics.median(results["cp + sync"])
        files = statistics.median(results["cp + sync of the files"])
        size = sizes.get(f"FONT0{font}", "")
        print(f"| {medium} | FONT0{font} | {size} | {navak:.1f} | {plain:.1f} | {plain / navak:.2f} | "
              f"{files:.1f} | {files / navak:.2f} |")

memory = (folder / "memory.txt").read_text().splitlines()
rows = {"install": [], "idle": []}
anon = {"install": [], "idle": []}
filed = {"install": [], "idle": []}
heap = {}
for line in memory:
    mode = line.split()[0]
    if mode == "heaptrack":
        heap[line.split()[1]] = line.split("peak_heap=", 1)[1]
        continue
    fields = dict(f.split("=", 1) for f in line.split()[1:])
    rows[mode].append(int(fields["maxrss_kb"]))
    anon[mode].append(int(fields["rss_anon_kb"]))
    filed[mode].append(int(fields["rss_file_kb"]))
print("\n### Peak memory, install of FONT01 beside the same program idle\n")
print(f"Payload: {payload_bytes} B = {payload_bytes / 1024:.0f} KiB per file, written four times.\n")
print("| | install | idle | difference |")
print("|---|---|---|---|")
for label, table in (("max RSS, /usr/bin/time -v (KiB, median)", rows),
                     ("private (RssAnon) at exit (KiB, median)", anon),
                     ("file-backed (RssFile) at exit (KiB, median)", filed)):
    a, b = statistics.median(table["install"]), statistics.median(table["idle"])
    print(f"| {label} | {a:.0f} | {b:.0f} | {a - b:+.0f} |")
if heap:
    print(f"| heaptrack peak heap | {heap.get('install', '?')} | {heap.get('idle', '?')} | |")
print(f"\nmax RSS runs: install {rows['install']}, idle {rows['idle']}")

inprocess = json.loads((folder / "inprocess.json").read_text())
print("\n### In process (Google Benchmark), median of the repetitions, ms\n")
print("| medium | payload | install | plain writes + sync() | ratio | plain writes, no flush | ratio |")
print("|---|---|---|---|---|---|---|")
medians = {}
for bench in inprocess["benchmarks"]:
    if bench.get("aggregate_name") != "median":
        continue
    name = bench["run_name"]
    kind, medium, font = re.match(r"BM_(\w+)/medium:(\d)/font:(\d)", name).groups()
    medians[(kind, int(medium), int(font))] = bench["real_time"]
for medium in (0, 1):
    for font in range(1, 6):
        install = medians.get(("Install", medium, font))
        synced = medians.get(("PlainWritesThenSync", medium, font))
        plain = medians.get(("PlainWrites", medium, font))
        if install is None:
            continue
        print(f"| {'tmpfs' if medium == 0 else 'disk'} | FONT0{font} | {install:.2f} | {synced:.2f} | "
              f"{synced / install:.2f} | {plain:.2f} | {plain / install:.2f} |")
