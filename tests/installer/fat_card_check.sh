#!/usr/bin/env bash
# On the host, once the guest that ran the card tests is gone: the card holds one whole install
# (the four names, each byte for byte the font) with `resource` hidden and system where the file
# system keeps such bits, and the file system checker finds nothing wrong.
#   fat_card_check.sh FONT   (reads NAVAK_CARD_ROOT, NAVAK_CARD_FS and NAVAK_CARD_IMAGE)
set -euo pipefail
font="${1:?font file}"
image="$NAVAK_CARD_IMAGE" fs="$NAVAK_CARD_FS" root="$NAVAK_CARD_ROOT"
names=(Sans-Serif_Latin-Italic.ttf Sans-Serif_Latin-Regular.ttf Sans-Serif_Latin-Bold.ttf
       Sans-Serif_Latin-BoldItalic.ttf)
fail() { echo "fat_card_check: $*" >&2; exit 1; }

if [ "$fs" = vfat ]; then
    export MTOOLS_SKIP_CHECK=1
    attributes="$(mattrib -i "$image" ::/resource)"
    [[ "$attributes" =~ ^[[:space:]]*SH[[:space:]]+::/resource$ ]] || fail "resource carries '$attributes'"
    listing="$(mdir -b -i "$image" ::/resource/fonts | sed 's|.*/||' | sort | tr '\n' ' ')"
    [ "$listing" = "$(printf '%s\n' "${names[@]}" | sort | tr '\n' ' ')" ] || fail "fonts holds: $listing"
    copy="$(mktemp)"
    trap 'rm -f "$copy"' EXIT
    for name in "${names[@]}"; do
        mcopy -n -i "$image" "::/resource/fonts/$name" "$copy" || fail "no $name"
        cmp -s "$font" "$copy" || fail "$name differs from $font"
    done
    fsck.fat -n "$image" >/dev/null || fail "fsck.fat: $(fsck.fat -n "$image" 2>&1)"
else
    fsck.exfat -n "$image" >/dev/null || fail "fsck.exfat: $(fsck.exfat -n "$image" 2>&1)"
    # No host tool reads exFAT: a second guest reads the card back, read-only.
    compare="for n in ${names[*]}; do cmp -s '$font' \"$root/resource/fonts/\$n\" || exit 1; done;"
    compare+=" [ \$(ls -A '$root/resource/fonts' | wc -l) = ${#names[@]} ]"
    "$(dirname "$0")/../vm/card_vm.sh" --image "$image" --mount "$root" --fs exfat --read-only -- \
        sh -c "$compare" || fail "the four fonts did not read back whole in a second guest"
fi
echo "fat_card_check: the $fs card holds the four fonts byte for byte and passes its checker"
