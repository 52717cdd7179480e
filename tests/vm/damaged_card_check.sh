#!/usr/bin/env bash
# The host's half of the damaged-card test (damaged_card.cpp): the card, pulled at the error box,
# holds what the box said, the new set under the four names, byte for byte. Read with mtools.
#
#   damaged_card_check.sh NEW_FONT      (NAVAK_CARD_IMAGE names the card's image)
set -euo pipefail
new_font="${1:?usage: damaged_card_check.sh NEW_FONT}"
export MTOOLS_SKIP_CHECK=1
status=0
for name in Sans-Serif_Latin-Italic.ttf Sans-Serif_Latin-Regular.ttf Sans-Serif_Latin-Bold.ttf \
    Sans-Serif_Latin-BoldItalic.ttf; do
    if ! mcopy -n -i "$NAVAK_CARD_IMAGE" "::/resource/fonts/$name" - 2>/dev/null | cmp -s - "$new_font"; then
        echo "damaged_card_check: resource/fonts/$name does not hold the new font" >&2
        status=1
    fi
done
[ $status -ne 0 ] && mdir -a -i "$NAVAK_CARD_IMAGE" ::/resource/fonts >&2
exit $status
