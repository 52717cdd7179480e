#!/usr/bin/env python3
"""Sums up run.sh's runs: per build, the median and the worst of each figure, and the card work's
time over the physical limit (the font's four copies written at the write rate plus read back at
the read rate).

    summarise.py RUNS.txt RESOURCES FONT_NUMBER WRITE_BPS READ_BPS"""

import statistics
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path


def font_size(resources, number):
    qrc = ElementTree.parse(Path(resources) / "navak.qrc")
    for resource in qrc.getroot().iter("qresource"):
        for entry in resource.iter("file"):
            if resource.get("prefix") == "/FIL" and entry.get("alias") == f"FONT0{number}":
                return (Path(resources) / entry.text).stat().st_size
    raise SystemExit(f"no FONT0{number} in {resources}/navak.qrc")


def main():
    runs, resources, number, write_bps, read_bps = sys.argv[1:6]
    size = font_size(resources, number)
    limit_ms = 1000 * (4 * size / int(write_bps) + 4 * size / int(read_bps))
    results = {}
    for line in Path(runs).read_text().splitlines():
        which, _, rest = line.partition(" ")
        fields = dict(field.split("=") for field in rest.split() if "=" in field)
        if which in ("before", "after") and "work_ms" in fields:
            results.setdefault(which, []).append({key: int(value) for key, value in fields.items()})
    print(f"FONT0{number}, {size} bytes, written 4 times at {int(write_bps)} B/s and read back at "
          f"{int(read_bps)} B/s: physical limit {limit_ms:.0f} ms\n")
    print("| build | runs | longest paint gap, ms (median; worst) | longest stall, ms (median; worst) "
          "| work, ms (median) | work / limit |")
    print("|---|---|---|---|---|---|")
    for which in ("before", "after"):
        rows = results.get(which, [])
        if not rows:
            continue
        column = lambda key: [row[key] for row in rows]
        work = statistics.median(column("work_ms"))
        print(f"| {which} | {len(rows)} | {statistics.median(column('longest_paint_gap_ms')):.0f}; "
              f"{max(column('longest_paint_gap_ms'))} | {statistics.median(column('longest_stall_ms')):.0f}; "
              f"{max(column('longest_stall_ms'))} | {work:.0f} | {work / limit_ms:.2f} |")


if __name__ == "__main__":
    main()
