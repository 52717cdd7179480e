#!/usr/bin/env python3
"""summary.md of bench/windows/run.sh: sizes, and start-up to the mapped window under Wine, the one
file against the folder of DLLs (medians of the interleaved runs and their ratio)."""

import statistics
import sys
from pathlib import Path

out = Path(sys.argv[1])
sizes = dict(line.split("=", 1) for line in (out / "sizes.txt").read_text().split())
runs = {}
for line in (out / "runs.txt").read_text().splitlines():
    label, *fields = line.split(" ", 1)[0], *line.split(" ")[1:]
    values = dict(field.split("=", 1) for field in fields if "=" in field)
    if not label.startswith("warmup") and values.get("status") == "0":
        runs.setdefault(label, []).append(float(values["map_ms"]))

mb = lambda key: f"{int(sizes[key]) / 1e6:.1f} MB"
print("| | one file (static Qt) | folder of DLLs (shared Qt) |")
print("|---|---|---|")
print(f"| navak.exe | {mb('one_file_exe')} | {mb('folder_exe')} |")
print(f"| what runs: files, bytes | 1, {mb('one_file_exe')} | {sizes['folder_program_files']}, "
      f"{mb('folder_program_bytes')} |")
print(f"| zip | {mb('static_zip')} | {mb('shared_zip')} |")
print(f"| setup | {mb('static_setup')} | {mb('shared_setup')} |")
if "static_build_s" in sizes and "shared_build_s" in sizes:
    print(f"| build (configure, build with tests, pack) | {sizes['static_build_s']} s | {sizes['shared_build_s']} s |")
one, folder = runs.get("one-file", []), runs.get("folder", [])
if one and folder:
    print(f"| start-up to the mapped window, median of {len(one)} and {len(folder)} | "
          f"{statistics.median(one):.0f} ms (min {min(one):.0f}, max {max(one):.0f}) | "
          f"{statistics.median(folder):.0f} ms (min {min(folder):.0f}, max {max(folder):.0f}) |")
    print(f"\nOne file / folder, start-up: {statistics.median(one) / statistics.median(folder):.2f}")
failed = sum(1 for line in (out / "runs.txt").read_text().splitlines() if "status=0" not in line)
if failed:
    print(f"\n{failed} runs did not end with status 0 (runs.txt)")
