#!/usr/bin/env python3
"""Puts each fault of faults.txt into a copy of the sources, one at a time, builds it incrementally,
runs the tests, and reports every fault that no test catches. Exits 1 when one survives.

    tests/mutants/run.py [--build DIR] [--only TEXT]

The copy and its build live in DIR (default build-mutants/); the checkout is never changed."""

import argparse
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
FAST = ["-LE", "e2e|vm|packaging"]


def faults(path):
    blocks, block = [], {}
    for line in path.read_text(encoding="utf-8").splitlines() + [""]:
        if line.startswith("#"):
            continue
        if not line.strip():
            if block:
                blocks.append(block)
            block = {}
            continue
        key, _, value = line.partition(": ")
        block[key] = value.replace("\\n", "\n")
    return blocks


def run(command, cwd, log):
    with open(log, "a") as out:
        out.write(f"$ {' '.join(map(str, command))}\n")
        out.flush()
        return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT).returncode


def failed_tests(log, since):
    """The tests that failed in the log after byte `since`, as ctest names them."""
    text = log.read_text(errors="replace")[since:]
    names = [line.split(":")[-1].split()[0] for line in text.splitlines() if "***Failed" in line or "***Exception" in line
             or "***Timeout" in line]
    return ", ".join(dict.fromkeys(names)) or "a test"


def windows_tests_fail(source, build, tests, log):
    """Builds the copy for Windows (no packages) and runs the named tests under Wine."""
    environment = {"NAVAK_WINDOWS_PACKAGES": "0"}
    built = subprocess.run([source / "scripts" / "build-windows.sh", build], cwd=source,
                           env={**os.environ, **environment}, stdout=open(log, "a"),
                           stderr=subprocess.STDOUT).returncode
    return built != 0 or run(["ctest", "--test-dir", build, "-R", tests], ROOT, log) != 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=Path, default=ROOT / "build-mutants")
    parser.add_argument("--only", help="run only the faults whose description holds this text")
    arguments = parser.parse_args()

    source, build, log = arguments.build / "src", arguments.build / "build", arguments.build / "mutants.log"
    arguments.build.mkdir(parents=True, exist_ok=True)
    log.write_text("")
    # A copy of the working tree as it stands, uncommitted changes included.
    tracked = subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], cwd=ROOT, capture_output=True,
                             text=True, check=True).stdout.split("\n")
    for name in filter(None, tracked):
        target = source / name
        if (ROOT / name).is_file() and (not target.exists() or target.read_bytes() != (ROOT / name).read_bytes()):
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(ROOT / name, target)

    started = time.monotonic()
    if run(["cmake", "-S", source, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], ROOT, log) != 0 or \
       run(["cmake", "--build", build, "-j2"], ROOT, log) != 0:
        print(f"the unchanged sources do not build; see {log}")
        return 2
    if run(["ctest", "--test-dir", build, "-j2", *FAST], ROOT, log) != 0:
        print(f"the unchanged sources fail their tests; see {log}")
        return 2

    chosen = [f for f in faults(Path(__file__).with_name("faults.txt"))
              if not arguments.only or arguments.only in f["what"]]
    survivors = []
    for number, fault in enumerate(chosen, 1):
        path = source / fault["file"]
        original = path.read_text(encoding="utf-8")
        if original.count(fault["from"]) != 1:
            print(f"[{number}/{len(chosen)}] CANNOT APPLY {fault['what']}: the text is not in {fault['file']} once")
            survivors.append(fault["what"])
            continue
        path.write_text(original.replace(fault["from"], fault["to"]), encoding="utf-8")
        try:
            with open(log, "a") as out:
                out.write(f"\n==== {fault['what']}\n")
            since = len(log.read_text(errors="replace"))
            if run(["cmake", "--build", build, "-j2"], ROOT, log) != 0:
                caught = "the build"
            elif run(["ctest", "--test-dir", build, "-j2", *FAST], ROOT, log) != 0:
                caught = failed_tests(log, since)
            elif fault.get("e2e") and run(["ctest", "--test-dir", build, "-R", fault["e2e"]], ROOT, log) != 0:
                caught = failed_tests(log, since)
            elif fault.get("windows") and windows_tests_fail(source, arguments.build / "build-windows",
                                                             fault["windows"], log):
                caught = failed_tests(log, since)
            else:
                caught = None
        finally:
            path.write_text(original, encoding="utf-8")
        print(f"[{number}/{len(chosen)}] {'caught by ' + caught if caught else 'SURVIVED'}: {fault['what']}",
              flush=True)
        if not caught:
            survivors.append(fault["what"])

    # Leaves the build matching the sources again.
    run(["cmake", "--build", build, "-j2"], ROOT, log)
    print(f"{len(chosen) - len(survivors)} of {len(chosen)} faults caught in {time.monotonic() - started:.0f} s; "
          f"log in {log}")
    for what in survivors:
        print(f"  survived: {what}")
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
