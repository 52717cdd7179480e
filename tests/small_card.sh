#!/usr/bin/env bash
# Runs a test on a small drive of its own: a RAM file system of <size> KiB mounted over <folder>
# for the test's time, so that the test can fill it to the byte and the room it counts is the
# drive's own, with nothing else writing beside it. Under Wine the folder is the one behind E:.
#
#   tests/small_card.sh <folder> <size in KiB> <command> [arguments...]
#
# Mounting takes root; without it the test is skipped (77).
set -euo pipefail
folder=$1 size=$2
shift 2
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: mounting the small card takes root"
  exit 77
fi
mkdir -p "$folder"
# A run killed outright (a test's timeout) leaves its drive behind; anything else there is not ours.
if mountpoint -q "$folder"; then
  if [ "$(findmnt -n -o SOURCE --target "$folder")" != navak-small-card ]; then
    echo "FAIL: something else is mounted at $folder"
    exit 1
  fi
  umount "$folder"
fi
mount -t tmpfs -o "size=${size}k,mode=0755" navak-small-card "$folder"
trap 'umount "$folder" || umount -l "$folder"' EXIT
status=0
NAVAK_SMALL_CARD=1 "$@" || status=$?
exit $status
