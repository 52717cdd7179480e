#!/usr/bin/env bash
# One card test as CTest runs it (navak_add_vm_card_test in VmCardTest.cmake): a fresh card image,
# the command run against it in a guest by card_vm.sh, then an optional check on the host once the
# guest is gone and the image is all that is left.
#
#   card_test.sh --fs vfat|exfat --work DIR [--size-mb N] [--cut-on TEXT] [--drive-options OPTS]
#                [--device-mapper] [--check WORD]... -- command [args...]
#
# vfat makes FAT32, as phone cards carry; exfat, as larger cards do. The command and the check see
# NAVAK_CARD_ROOT (the card's mount point), NAVAK_CARD_FS and NAVAK_CARD_IMAGE. The check's words
# are given one --check each. --cut-on pulls the guest's power when the command prints TEXT
# (card_vm.sh), and the check then looks at what the card kept. Exit status: the command's, else the check's; 77 is a skip.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

fs="" work="" size_mb=64 check=() cut=() drive=() mapper=()
while [ $# -gt 0 ]; do
    case "$1" in
        --fs) fs="${2:?}"; shift 2 ;;
        --work) work="${2:?}"; shift 2 ;;
        --size-mb) size_mb="${2:?}"; shift 2 ;;
        --check) check+=("${2:?}"); shift 2 ;;
        --cut-on) cut=(--cut-on "${2:?}"); shift 2 ;;
        --drive-options) drive=(--drive-options "${2:?}"); shift 2 ;;
        --device-mapper) mapper=(--device-mapper); shift ;;
        --) shift; break ;;
        *) echo "card_test: unknown option $1" >&2; exit 2 ;;
    esac
done
[ $# -gt 0 ] && [ -n "$work" ] || { echo "usage: card_test.sh --fs vfat|exfat --work DIR [--size-mb N] [--check WORD]... -- command..." >&2; exit 2; }

rm -rf "$work"
mkdir -p "$work/card"
export NAVAK_CARD_ROOT="$work/card" NAVAK_CARD_FS="$fs" NAVAK_CARD_IMAGE="$work/card.img"
# mkfs.fat and mkfs.exfat live in sbin, which a plain user's PATH lacks: without it the skip would
# name a package that is installed rather than the root that card_vm.sh needs.
PATH="$PATH:/usr/sbin:/sbin"
case "$fs" in
    vfat)
        command -v mkfs.fat >/dev/null || { echo "SKIP: card_test: no mkfs.fat (Debian package dosfstools)"; exit 77; }
        mkfs.fat -C -F 32 -n NAVAK "$NAVAK_CARD_IMAGE" $((size_mb * 1024)) >/dev/null
        ;;
    exfat)
        command -v mkfs.exfat >/dev/null || { echo "SKIP: card_test: no mkfs.exfat (Debian package exfatprogs)"; exit 77; }
        truncate -s "${size_mb}M" "$NAVAK_CARD_IMAGE"
        mkfs.exfat -L NAVAK "$NAVAK_CARD_IMAGE" >/dev/null
        ;;
    *) echo "card_test: --fs takes vfat or exfat" >&2; exit 2 ;;
esac

status=0
"$here/card_vm.sh" --image "$NAVAK_CARD_IMAGE" --mount "$NAVAK_CARD_ROOT" --fs "$fs" "${cut[@]}" "${drive[@]}" "${mapper[@]}" -- "$@" || status=$?
[ $status -eq 0 ] && [ ${#check[@]} -gt 0 ] && { "${check[@]}" || status=$?; }
# A failed run keeps its image for a look with mtools or fsck; a passed one leaves no 64 MiB behind.
[ $status -ne 0 ] || rm -f "$NAVAK_CARD_IMAGE"
exit $status
