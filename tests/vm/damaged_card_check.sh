#!/usr/bin/env bash
# The host's half of the damaged-card test (damaged_card.cpp): the card, pulled at the error box,
# holds what the box said, byte for byte. Read with mtools.
#
#   damaged_card_check.sh whole|one_by_one OLD_FONT NEW_FONT   (NAVAK_CARD_IMAGE names the image)
#
# whole: the new font under the four names. one_by_one: the new font in Italic and Regular, the
# old one in BoldItalic, and in Bold not the new one (its old font is the damaged one).
set -euo pipefail
way="${1:?usage: damaged_card_check.sh whole|one_by_one OLD_FONT NEW_FONT}" old_font="${2:?}" new_font="${3:?}"
export MTOOLS_SKIP_CHECK=1
status=0
holds() { mcopy -n -i "$NAVAK_CARD_IMAGE" "::/resource/fonts/$1" - 2>/dev/null | cmp -s - "$2"; }
# expect NAME FONT yes|no: whether NAME holds FONT.
expect() {
    local found=no
    holds "$1" "$2" && found=yes
    if [ "$found" != "$3" ]; then
        echo "damaged_card_check: resource/fonts/$1 holding $2: $found, expected $3" >&2
        status=1
    fi
}
if [ "$way" = whole ]; then
    for name in Italic Regular Bold BoldItalic; do expect "Sans-Serif_Latin-$name.ttf" "$new_font" yes; done
else
    expect Sans-Serif_Latin-Italic.ttf "$new_font" yes
    expect Sans-Serif_Latin-Regular.ttf "$new_font" yes
    expect Sans-Serif_Latin-Bold.ttf "$new_font" no
    expect Sans-Serif_Latin-BoldItalic.ttf "$old_font" yes
fi
[ $status -eq 0 ] || mdir -a -i "$NAVAK_CARD_IMAGE" ::/resource/fonts >&2
exit $status
