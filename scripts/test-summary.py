#!/usr/bin/env python3
"""What one CTest run came to, read from the JUnit file it wrote (ctest --output-junit), for the
closing lines of scripts/test.sh. CTest itself names a skipped test only, and shows its output
only when it fails; the reason a test gives for skipping is in that output.

    test-summary.py counts <junit.xml>         "151 tests: 127 passed, 24 skipped, 0 failed"
    test-summary.py skips <part> <junit.xml>   one line per skipped test and its reason, then one
                                               per test that passed with some of its checks skipped
    test-summary.py total <broken> <junit.xml>...   "tests: 280 passed, 0 failed, 24 skipped", the
                                               closing line of the whole run; <broken> parts that
                                               failed before their tests ran count as failed too

A test says why it skips on a line starting "SKIP:" (our scripts), or QtTest's "SKIP   :" line."""

import re
import sys
import xml.etree.ElementTree as ElementTree
from collections import Counter

SCRIPT_SKIP = re.compile(r"\bSKIP:\s*(.*\S)")
QTEST_SKIP = re.compile(r"^SKIP\s+:\s*(\S+?\([^)]*\))\s*(.*\S)?")


def cases(junit):
    for case in ElementTree.parse(junit).getroot().iter("testcase"):
        output = case.findtext("system-out") or ""
        yield case.get("name"), case.get("status"), output.splitlines()


def reasons(lines):
    """The reasons a test's output gives for what it skipped, in order."""
    found = []
    for line in lines:
        qtest = QTEST_SKIP.match(line)
        if qtest:
            found.append(f"{qtest.group(1)}: {qtest.group(2) or 'no reason given'}")
            continue
        script = SCRIPT_SKIP.search(line)
        if script:
            found.append(script.group(1))
    return found


def counts(junit):
    status = Counter(status for _, status, _ in cases(junit))
    failed = [name for name, state, _ in cases(junit) if state == "fail"]
    total = sum(status.values())
    line = f"{total} tests: {status['run']} passed, {status['notrun']} skipped, {len(failed)} failed"
    if failed:
        line += f" ({', '.join(failed)})"
    print(line)


def total(broken, junits):
    status = Counter(status for junit in junits for _, status, _ in cases(junit))
    print(f"tests: {status['run']} passed, {status['fail'] + broken} failed, {status['notrun']} skipped")


def skips(part, junit):
    partly = []
    for name, status, lines in cases(junit):
        said = reasons(lines)
        if status == "notrun":
            # The last word is the one that made it stop.
            print(f"SKIPPED {part}: {name}: {said[-1] if said else 'no reason given (see its output in ctest -V)'}")
        elif status == "run" and said:
            partly.append((name, said))
    for name, said in partly:
        for reason, times in Counter(said).items():
            print(f"PART SKIPPED {part}: {name}: {reason}" + (f" ({times} times)" if times > 1 else ""))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "counts":
        counts(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "skips":
        skips(sys.argv[2], sys.argv[3])
    elif len(sys.argv) >= 3 and sys.argv[1] == "total":
        total(int(sys.argv[2]), sys.argv[3:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
