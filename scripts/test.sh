#!/usr/bin/env bash
# Builds Navak and runs every test: unit and widget tests, the real window under a virtual X
# server, the installed and packaged program, the same unit and widget tests again under
# AddressSanitizer and UBSan, and the Windows build with its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

scripts/build.sh build -DNAVAK_BUILD_TESTS=ON
ctest --test-dir build --output-on-failure -j2

if [ "${NAVAK_SKIP_SANITIZERS:-0}" != 1 ]; then
  scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DNAVAK_SANITIZE=ON
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j2 -LE 'e2e|vm|packaging'
fi

# navak.exe cross-built, its tests and packages under Wine (scripts/test-windows.sh). It says SKIP
# where neither the prebuilt Qt archive nor a cached Qt is at hand (NAVAK_BUILD_QT=1 builds Qt from
# source, half an hour), and fails on an archive that is not the pinned one; NAVAK_WINDOWS=0 leaves
# the Windows part out.
if [ "${NAVAK_WINDOWS:-1}" != 0 ]; then
  scripts/test-windows.sh
else
  echo "SKIP: the Windows build and its tests under Wine (NAVAK_WINDOWS=0)"
fi

# Every fault of tests/mutants/faults.txt must fail a test (half an hour or so; by hand or on demand).
if [ "${NAVAK_MUTANTS:-0}" = 1 ]; then
  tests/mutants/run.py
fi
