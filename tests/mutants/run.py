#!/usr/bin/env python3
"""Puts each fault of faults.txt into a copy of the sources, one at a time, builds it incrementally,
runs the tests, and reports every fault that no test catches. Exits 1 when one survives.

    tests/mutants/run.py [--build DIR] [--only TEXT]... [--linux-only] [--every-test-alone] [--jobs B,T]

A fault counts as caught only by a test that fails with it and passes without it in the same run:
each failing test runs once more on the unchanged code, and one that fails there too is reported as
flaky, not as a catch. A fault that only flaky tests "caught" is reported FLAKY and counts as not
caught.

Before any fault, each test that a fault names (`e2e`, `windows`) runs alone on the unchanged code,
as the runner later runs it: one that fails so cannot run alone (it needs what another test makes),
and is reported. A fault that no test catches while one it names cannot run alone is reported
CANNOT JUDGE and counts as not caught. The check means most on a fresh DIR: a build that earlier
runs used may hold what a test needs. --every-test-alone runs every test of the Linux build alone,
each in turn from the last to the first, reports those that fail, and stops there.

The copy and its build live in DIR (default build-mutants/); the checkout is never changed."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
FAST = ["-LE", "e2e|vm|packaging"]
# Jobs for each build and for the fast suite; --jobs changes both.
JOBS = {"build": "-j2", "test": "-j2"}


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


def failing(build, log, arguments):
    """Runs ctest in `build` with `arguments`; the names of the tests that failed, none when all passed."""
    record = Path(build) / "Testing" / "Temporary" / "LastTestsFailed.log"
    record.unlink(missing_ok=True)
    if run(["ctest", "--test-dir", build, *arguments], ROOT, log) == 0:
        return []
    # "12:tst_platform_files", a line for each test that failed or timed out.
    names = [line.partition(":")[2].strip() for line in record.read_text().splitlines()] if record.exists() else []
    return [name for name in names if name] or ["ctest (no test named)"]


def only(names):
    """A ctest -R expression for exactly these tests."""
    return "^(" + "|".join(re.escape(name) for name in names) + ")$"


def names(build, expression, log):
    """The tests of `build` that the ctest -R `expression` picks, in ctest's order."""
    with open(log, "a") as out:
        listed = subprocess.run(["ctest", "--test-dir", build, "-N", "-R", expression], cwd=ROOT, text=True,
                                stdout=subprocess.PIPE, stderr=out).stdout
    return re.findall(r"^\s*Test\s+#\d+: (\S+)$", listed, re.MULTILINE)


def failing_alone(build, tests, log):
    """Of `tests`, each run on its own (with the fixtures it declares), those that fail; the log
    says why."""
    return [name for name in tests if failing(build, log, ["--output-on-failure", "-R", only([name])])]


def build_windows(source, build, tests, log):
    """Builds the copy for Windows, its packages only for the test that checks them; False where
    the build fails."""
    environment = {"NAVAK_WINDOWS_PACKAGES": "1" if "wine_packages" in tests else "0"}
    with open(log, "a") as out:
        built = subprocess.run([source / "scripts" / "build-windows.sh", build], cwd=source,
                               env={**os.environ, **environment}, stdout=out, stderr=subprocess.STDOUT).returncode
    if built == 77:  # build-windows.sh: no Windows build on this machine; it logged why
        raise RuntimeError(f"no Windows build here (see {log}); --linux-only leaves those faults out")
    return built == 0


def windows_failing(source, build, tests, log):
    """Builds the copy for Windows and runs the named tests under Wine; the failing ones."""
    return failing(build, log, ["-R", tests]) if build_windows(source, build, tests, log) else ["the Windows build"]


class Copy:
    """The copy of the sources, its build and, for faults in Windows code, its Windows build."""

    def __init__(self, source, build, windows_build, log):
        self.source, self.build, self.windows_build, self.log = source, build, windows_build, log

    def failing(self, fault):
        """What fails as the copy stands: the build, else the fast suite, else the fault's named
        end-to-end tests, else its tests under Wine. Pairs of (where, test)."""
        if run(["cmake", "--build", self.build, JOBS["build"]], ROOT, self.log) != 0:
            return [("linux", "the build")]
        failed = failing(self.build, self.log, [JOBS["test"], *FAST])
        if not failed and fault.get("e2e"):
            failed = failing(self.build, self.log, ["-R", fault["e2e"]])
        if failed or not fault.get("windows"):
            return [("linux", name) for name in failed]
        return [("windows", name) for name in windows_failing(self.source, self.windows_build, fault["windows"],
                                                              self.log)]

    def failing_again(self, failed):
        """Of `failed`, what fails once more on the unchanged copy."""
        again = []
        linux = [name for where, name in failed if where == "linux"]
        if linux:
            if run(["cmake", "--build", self.build, JOBS["build"]], ROOT, self.log) != 0:
                raise RuntimeError(f"the unchanged sources no longer build; see {self.log}")
            again += [("linux", name) for name in failing(self.build, self.log, ["-R", only(linux)])]
        windows = [name for where, name in failed if where == "windows"]
        if windows:
            failed_there = windows_failing(self.source, self.windows_build, only(windows), self.log)
            if failed_there == ["the Windows build"]:
                raise RuntimeError(f"the unchanged sources no longer build for Windows; see {self.log}")
            again += [("windows", name) for name in failed_there]
        return again


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=Path, default=ROOT / "build-mutants")
    parser.add_argument("--only", action="append",
                        help="run only the faults whose description holds this text (may be given again)")
    parser.add_argument("--linux-only", action="store_true",
                        help="leave out the faults in code that only the Windows build compiles")
    parser.add_argument("--every-test-alone", action="store_true",
                        help="run every test of the Linux build alone, each in turn from the last, report those that fail, "
                             "and stop")
    parser.add_argument("--jobs", default="2,2", metavar="B,T",
                        help="jobs for each build of the copy and for its fast suite (default 2,2)")
    arguments = parser.parse_args()
    build_jobs, _, test_jobs = arguments.jobs.partition(",")
    JOBS.update(build=f"-j{int(build_jobs)}", test=f"-j{int(test_jobs or build_jobs)}")

    arguments.build = arguments.build.resolve()  # every command runs in the checkout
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
       run(["cmake", "--build", build, JOBS["build"]], ROOT, log) != 0:
        print(f"the unchanged sources do not build; see {log}")
        return 2
    if arguments.every_test_alone:
        # Last first: a test that needs what one before it in ctest's order makes finds it missing.
        every = names(build, ".", log)[::-1]
        alone = failing_alone(build, every, log)
        print(f"{len(every) - len(alone)} of {len(every)} tests pass run alone in "
              f"{time.monotonic() - started:.0f} s; log in {log}")
        for name in alone:
            print(f"  cannot run alone: {name}")
        return 1 if alone else 0
    if run(["ctest", "--test-dir", build, JOBS["test"], *FAST], ROOT, log) != 0:
        print(f"the unchanged sources fail their tests; see {log}")
        return 2

    chosen = [f for f in faults(Path(__file__).with_name("faults.txt"))
              if (not arguments.only or any(text in f["what"] for text in arguments.only))
              and not (arguments.linux_only and f.get("windows"))]
    survivors, flaky_faults = [], []
    copy = Copy(source, build, arguments.build / "build-windows", log)

    # The tests the faults name, each run alone on the unchanged code, before anything else runs
    # them: the runner runs them without the rest of the suite.
    with open(log, "a") as out:
        out.write("\n==== each named test alone, on the unchanged code\n")
    if any(fault.get("windows") for fault in chosen):
        try:
            if not build_windows(source, copy.windows_build, "|".join(f.get("windows", "") for f in chosen), log):
                print(f"the unchanged sources do not build for Windows; see {log}")
                return 2
        except RuntimeError as error:
            print(error)
            return 2
    named = {"linux": [], "windows": []}  # every test a fault names, once
    tests_of = []  # for each fault, the tests it names: pairs of (where, test)
    for fault in chosen:
        tests_of.append([])
        for where, key, build_dir in (("linux", "e2e", build), ("windows", "windows", copy.windows_build)):
            for name in names(build_dir, fault[key], log) if fault.get(key) else []:
                tests_of[-1].append((where, name))
                named[where] += [] if name in named[where] else [name]
    for fault, tests in zip(chosen, tests_of):
        if (fault.get("e2e") or fault.get("windows")) and not tests:
            print(f"names no test: {fault['what']} ({fault.get('e2e') or fault.get('windows')})", flush=True)
    cannot_run_alone = {where: failing_alone(build_dir, named[where], log)
                        for where, build_dir in (("linux", build), ("windows", copy.windows_build))}
    for where, tests in cannot_run_alone.items():
        for name in tests:
            print(f"cannot run alone ({where}): {name} fails on the unchanged code when run by itself", flush=True)
    unjudged = []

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
            failed = copy.failing(fault)
        except RuntimeError as error:
            print(error)
            return 2
        finally:
            path.write_text(original, encoding="utf-8")
        # A test that fails on the unchanged code as well says nothing about the fault.
        flaky = []
        if failed and failed != [("linux", "the build")]:
            with open(log, "a") as out:
                out.write(f"\n==== the same tests without the fault: {', '.join(name for _, name in failed)}\n")
            try:
                flaky = copy.failing_again(failed)
            except RuntimeError as error:
                print(error)
                return 2
        caught = [name for where, name in failed if (where, name) not in flaky]
        flaky = [name for _, name in flaky]
        # Not caught, where a test the fault names cannot run alone: that test says nothing.
        blocked = [name for where, name in tests_of[number - 1] if name in cannot_run_alone[where]]
        if not caught and blocked:
            print(f"[{number}/{len(chosen)}] CANNOT JUDGE ({', '.join(blocked)} cannot run alone): {fault['what']}",
                  flush=True)
            unjudged.append(fault["what"])
            continue
        if caught:
            verdict = "caught by " + ", ".join(caught) + (f" (flaky: {', '.join(flaky)})" if flaky else "")
        elif flaky:
            verdict = f"FLAKY ({', '.join(flaky)} failed without the fault too)"
            flaky_faults.append(fault["what"])
        else:
            verdict = "SURVIVED"
            survivors.append(fault["what"])
        print(f"[{number}/{len(chosen)}] {verdict}: {fault['what']}", flush=True)

    # Leaves the build matching the sources again.
    run(["cmake", "--build", build, JOBS["build"]], ROOT, log)
    caught = len(chosen) - len(survivors) - len(flaky_faults) - len(unjudged)
    print(f"{caught} of {len(chosen)} faults caught in {time.monotonic() - started:.0f} s; log in {log}")
    for what in survivors:
        print(f"  survived: {what}")
    for what in flaky_faults:
        print(f"  only flaky tests failed: {what}")
    for what in unjudged:
        print(f"  not judged, its tests cannot run alone: {what}")
    for where, tests in cannot_run_alone.items():
        for name in tests:
            print(f"  cannot run alone ({where}): {name}")
    return 1 if survivors or flaky_faults or unjudged or any(cannot_run_alone.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
