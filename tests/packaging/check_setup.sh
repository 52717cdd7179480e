#!/usr/bin/env bash
# The start command's set-up stays as light as building and running the program: nothing that only
# the tests use (the card guest's QEMU and kernel, Weston, udisks2) comes with it, not even as a
# dependency of a dependency. The test command's set-up brings them, which shows that the closure
# below is read right.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
command -v apt-cache >/dev/null || { echo "SKIP: no apt-cache"; exit 77; }

closure() {
    apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
        --no-enhances $("$here/../../scripts/install-deps.sh" --print "$1") 2>/dev/null | grep -v '^ ' | sort -u
}
status=0
heavy='^(qemu-system-x86|linux-image-amd64|weston|udisks2)$'
start=$(closure run | grep -E "$heavy")
[ -z "$start" ] || { echo "the start command's set-up brings what only the tests use: $start"; status=1; }
[ "$(closure test | grep -cE "$heavy")" = 4 ] || { echo "the test command's set-up lacks one of the test-only packages"; status=1; }
[ $status = 0 ] && echo "start command: $(closure run | wc -l) packages with their dependencies, none of them test-only"
exit $status
