#!/usr/bin/env bash
# Builds Navak and runs every test: unit and widget tests, the real window under a virtual X
# server, the installed and packaged program, the same unit and widget tests again under
# AddressSanitizer and UBSan, and the Windows build with its tests under Wine.
#
# Every part runs even when an earlier one failed; the run ends with one line per part (passed,
# failed, skipped or left out, and why), one line per skipped test and its reason, and fails if
# any part failed. NAVAK_SKIP_SANITIZERS=1 and NAVAK_WINDOWS=0 leave parts out; NAVAK_MUTANTS=1
# adds the faults of tests/mutants/faults.txt (half an hour or so).
set -uo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
summary=()  # one line per part
skipped=()  # one line per skipped test
results=()  # the JUnit file of each CTest run
broken=0    # parts that failed before any test of theirs ran
failed=0

part_started=$started

# begin <title>: a part starts.
begin() {
  echo "==== $1"
  part_started=$(date +%s)
}

# record <part> <passed|failed|skipped|left out> <why or counts>, with the time since begin.
record() {
  local took=""
  [ "$2" = "left out" ] || took=" ($(($(date +%s) - part_started)) s)"
  summary+=("$(printf '%-27s %s: %s%s' "$1" "$2" "$3" "$took")")
  [ "$2" = failed ] && failed=1
  return 0
}

# broke <part> <why>: the part failed before its tests ran.
broke() {
  broken=$((broken + 1))
  record "$1" failed "$2"
}

# tests <part> <build folder> [ctest options...]: the part's CTest run, its counts and its skips.
tests() {
  local part=$1 dir=$2 junit status
  shift 2
  junit="$PWD/$dir/test-results.xml"
  rm -f "$junit"
  # Passed and skipped tests keep their whole output in the JUnit file: a skip's reason is often
  # its last line, which CTest's default 1 kB for a passed test's output would cut.
  ctest --test-dir "$dir" --output-on-failure --output-junit "$junit" \
    --test-output-size-passed 262144 --test-output-size-failed 1048576 "$@"
  status=$?
  if [ ! -s "$junit" ]; then
    broke "$part" "CTest wrote no results (exit $status)"
    return
  fi
  results+=("$junit")
  local counts
  counts=$(scripts/test-summary.py counts "$junit")
  mapfile -t -O "${#skipped[@]}" skipped < <(scripts/test-summary.py skips "$part" "$junit")
  if [ "$status" -eq 0 ]; then
    record "$part" passed "$counts"
  elif grep -q 'status="fail"' "$junit"; then
    record "$part" failed "$counts"
  else
    broke "$part" "CTest failed (exit $status) with no test failed: $counts"
  fi
}

begin "Packages (scripts/install-deps.sh test)"
if scripts/install-deps.sh test; then
  record "packages" passed "all installed"
else
  broke "packages" "scripts/install-deps.sh test failed (see above); the parts below may fail for it"
fi

begin "Format: every C++ file in the house style (scripts/check-format.sh)"
if scripts/check-format.sh; then
  record "format (.clang-format)" passed "every file as clang-format writes it"
else
  broke "format (.clang-format)" "files differ from .clang-format (listed above; clang-format -i puts them right)"
fi

begin "Linux: build/ and its tests"
if scripts/build.sh build -DNAVAK_BUILD_TESTS=ON; then
  tests "Linux tests (build/)" build -j2
else
  broke "Linux tests (build/)" "the build failed (see above)"
fi

if [ "${NAVAK_SKIP_SANITIZERS:-0}" = 1 ]; then
  record "ASan/UBSan (build-asan/)" "left out" "NAVAK_SKIP_SANITIZERS=1"
else
  begin "ASan/UBSan: build-asan/ and the unit and widget tests"
  if scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DNAVAK_SANITIZE=ON; then
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      tests "ASan/UBSan (build-asan/)" build-asan -j2 -LE 'e2e|vm|packaging'
  else
    broke "ASan/UBSan (build-asan/)" "the build failed (see above)"
  fi
fi

# navak.exe cross-built, its tests and packages under Wine (as scripts/test-windows.sh). It skips
# (77) where neither the prebuilt Qt archive nor a cached Qt is at hand (NAVAK_BUILD_QT=1 builds
# Qt from source, half an hour), and fails on an archive that is not the pinned one.
if [ "${NAVAK_WINDOWS:-1}" = 0 ]; then
  record "Windows (build-windows/)" "left out" "NAVAK_WINDOWS=0"
else
  begin "Windows: build-windows/ and its tests under Wine"
  log=$(mktemp)
  scripts/build-windows.sh build-windows 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 77 ]; then
    why=$(grep '^SKIP' "$log" | head -n 1 | sed 's/^SKIP:* *//')
    record "Windows (build-windows/)" skipped "${why:-see above}; how to go on: above, and docs/windows.md"
  elif [ "$status" -ne 0 ]; then
    broke "Windows (build-windows/)" "the build or its packages failed (see above)"
  else
    tests "Windows (build-windows/)" build-windows -j2
  fi
  rm -f "$log"
fi

# Every fault of tests/mutants/faults.txt must fail a test.
if [ "${NAVAK_MUTANTS:-0}" = 1 ]; then
  begin "Faults put in on purpose (tests/mutants/run.py)"
  if tests/mutants/run.py; then
    record "faults (tests/mutants/)" passed "every fault caught"
  else
    broke "faults (tests/mutants/)" "a fault no test caught, or the run could not start (see above)"
  fi
else
  record "faults (tests/mutants/)" "left out" "NAVAK_MUTANTS=1 runs them (half an hour or so)"
fi

echo
echo "==== Skipped tests (${#skipped[@]})"
if [ "${#skipped[@]}" -eq 0 ]; then
  echo "none"
else
  printf '%s\n' "${skipped[@]}"
fi
if [ "$(id -u)" -ne 0 ] && printf '%s\n' "${skipped[@]}" | grep -q '^SKIPPED'; then
  echo "(the tests of the real card, of udisks and of the virtual machine need root: run"
  echo " 'sudo bash scripts/test.sh' for the full suite; docs/testing.md)"
fi
echo
echo "==== Parts ($(( ($(date +%s) - started) / 60 )) min)"
printf '%s\n' "${summary[@]}"
[ "$failed" -eq 0 ] && echo "Every part that ran passed." || echo "FAILED: the parts marked failed above."
# The closing line, over every CTest run: "tests: 280 passed, 0 failed, 24 skipped".
scripts/test-summary.py total "$broken" "${results[@]}"
exit "$failed"
