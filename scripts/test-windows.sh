#!/usr/bin/env bash
# The Windows part of the test command, on its own (scripts/test.sh takes the same two steps and
# reads CTest's results itself): cross-builds navak.exe, its tests and its packages
# (scripts/build-windows.sh), then runs the Windows tests under Wine: the card and platform tests
# on a removable Wine drive, the controls, the real window on a virtual X screen, the one program
# alone, the zip and the setup. Where this machine cannot cross-build or run Wine, or has neither Qt
# for Windows nor its archive, it says SKIP and why; a wrong archive is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
status=0
scripts/build-windows.sh build-windows || status=$?
if [ "$status" -eq 77 ]; then
  echo "SKIP: the Windows build and its tests under Wine (see above)"
  exit 0
fi
[ "$status" -eq 0 ] || exit "$status"
built=$(date +%s)
ctest --test-dir build-windows --output-on-failure -j2
echo "Windows: build and packages $((built - started)) s, tests under Wine $(($(date +%s) - built)) s"
