#!/usr/bin/env bash
# The harness's own test, in two halves around one guest run (see CMakeLists.txt beside this file):
#   card_smoke.sh guest FONT  in the guest: makes resource/fonts on the card, copies FONT there and
#                             marks resource hidden and system with the FAT ioctl, as Navak does;
#   card_smoke.sh check FONT  on the host, once the guest is gone: reads the image back without the
#                             guest's kernel and checks the file system.
# Both read NAVAK_CARD_ROOT, NAVAK_CARD_FS and NAVAK_CARD_IMAGE, set by card_test.sh.
set -euo pipefail
step="${1:?guest or check}" font="${2:?font file}"
root="$NAVAK_CARD_ROOT" fs="$NAVAK_CARD_FS" image="$NAVAK_CARD_IMAGE"

# FAT_IOCTL_SET_ATTRIBUTES = _IOW('r', 0x11, __u32) from <linux/msdos_fs.h>; ATTR_HIDDEN | ATTR_SYS.
# Prints the errno's name when the kernel refuses.
set_hidden_system() {
    /usr/bin/python3 -c '
import errno, fcntl, os, struct, sys
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_DIRECTORY)
try:
    fcntl.ioctl(fd, 0x40047211, struct.pack("I", 0x02 | 0x04))
except OSError as e:
    print(errno.errorcode[e.errno]); sys.exit(1)' "$1"
}

if [ "$step" = guest ]; then
    mkdir "$root/resource" "$root/resource/fonts"
    cp "$font" "$root/resource/fonts/font.ttf"
    refusal="$(set_hidden_system "$root/resource")" && refusal=accepted
    # Debian 12's exFAT driver has no attribute ioctl; the card code reports that as a failure.
    expected=accepted
    [ "$fs" = exfat ] && expected=ENOTTY
    [ "$refusal" = "$expected" ] || { echo "FAT attribute ioctl on $fs: $refusal, expected $expected" >&2; exit 1; }
    echo "card_smoke: FAT attribute ioctl on $fs: $refusal"
    exit 0
fi

[ "$step" = check ] || { echo "usage: card_smoke.sh guest|check FONT" >&2; exit 2; }
fail() { echo "card_smoke: $*" >&2; exit 1; }
if [ "$fs" = vfat ]; then
    export MTOOLS_SKIP_CHECK=1
    attributes="$(mattrib -i "$image" ::/resource)"
    [[ "$attributes" =~ ^[[:space:]]*SH[[:space:]]+::/resource$ ]] || fail "resource carries '$attributes', not hidden+system"
    copy="$(mktemp)"
    trap 'rm -f "$copy"' EXIT
    mcopy -n -i "$image" ::/resource/fonts/font.ttf "$copy" || fail "no resource/fonts/font.ttf on the card"
    cmp "$font" "$copy" || fail "the font on the card differs from $font"
    fsck.fat -n "$image" >/dev/null || fail "fsck.fat found faults: $(fsck.fat -n "$image" 2>&1)"
else
    # mtools cannot read exFAT: a second guest, with the card read-only, reads the font back from a
    # kernel that never saw it written.
    fsck.exfat -n "$image" >/dev/null || fail "fsck.exfat found faults: $(fsck.exfat -n "$image" 2>&1)"
    "$(dirname "$0")/card_vm.sh" --image "$image" --mount "$root" --fs exfat --read-only -- \
        cmp "$font" "$root/resource/fonts/font.ttf" || fail "reading the font back in a second guest failed"
fi
echo "card_smoke: the $fs image holds resource/fonts/font.ttf byte for byte and passes fsck"
