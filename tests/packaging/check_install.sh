#!/usr/bin/env bash
# `cmake --install` as a packager runs it: into a staging folder, then the files checked with the
# tools distributions use, and the program started from where it landed.
# Usage: check_install.sh <build folder> <app id> <folder for the results>
set -uo pipefail
. "$(dirname "$0")/common.sh"
need desktop-file-validate appstreamcli man Xvfb xdotool xdpyinfo import file

stage=$out/stage
rm -rf "$stage"
mkdir -p "$out"
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$out/install.log" || { cat "$out/install.log"; exit 1; }

check "installs exactly the expected files" \
    diff -u <(sed "s/@APP_ID@/$id/" "$here/installed-files.txt") <(cd "$stage" && find . -type f -printf '%P\n' | sort)

share=$stage/usr/share
check "desktop entry is valid" desktop-file-validate "$share/applications/$id.desktop"
check "AppStream metadata is valid" appstreamcli validate --no-net --pedantic "$share/metainfo/$id.metainfo.xml"
# With the network allowed, the validator also fetches every address the metadata gives: a default
# build publishes none, since its example addresses would never answer. (Offline, a real address
# fails here as unreachable, so this runs on default builds.)
check "AppStream metadata publishes no address that cannot answer" \
    appstreamcli validate --pedantic "$share/metainfo/$id.metainfo.xml"
persian_search_finds_it() {
    # A Persian keyboard types Persian yeh and keheh; the window's own texts use the Arabic letters.
    local keywords
    keywords=$(sed -n 's/^Keywords\[fa\]=//p' "$share/applications/$id.desktop")
    for word in فارسی گوشی فارسي گوشي; do
        [[ ";$keywords" == *";$word;"* ]] || { echo "no $word in Keywords[fa]=$keywords"; return 1; }
        grep -qF "<keyword xml:lang=\"fa\">$word</keyword>" "$share/metainfo/$id.metainfo.xml" ||
            { echo "no $word among the metadata's keywords"; return 1; }
    done
}
check "found by Persian search in either spelling" persian_search_finds_it
check "metadata launches the desktop entry of the same id" \
    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$share/metainfo/$id.metainfo.xml"
check "desktop entry names the installed icon" grep -qx "Icon=$id" "$share/applications/$id.desktop"

icons_match_folders() {
    for icon in "$share"/icons/hicolor/*/apps/"$id".png; do
        size=$(basename "$(dirname "$(dirname "$icon")")")
        file "$icon" | grep -q "PNG image data, ${size/x/ x }," || { file "$icon"; return 1; }
    done
}
check "each icon is drawn at its folder's size" icons_match_folders

manual() { zcat "$share/man/man1/navak.1.gz" >"$out/navak.1" && LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$out/navak.1"; }
manual_renders_cleanly() {
    local text
    text=$(manual 2>"$out/man-warnings.txt") || return 1
    [ ! -s "$out/man-warnings.txt" ] || { cat "$out/man-warnings.txt"; return 1; }
    # The card layout a user would look for.
    for name in Italic Regular Bold BoldItalic; do
        grep -q "resource/fonts/Sans-Serif_Latin-$name.ttf" <<<"$text" || { echo "no $name file"; return 1; }
    done
}
check "manual page renders without warnings and gives the card layout" manual_renders_cleanly

check "installed program shows its window" shows_window "$stage/usr/bin/navak" "$out/installed-window.png"

# The installed program as a Persian user meets it, read through AT-SPI: its boxes speak Qt's own
# words in Persian, from the translation it finds where it is installed, not where it was built.
"$here/../app/a11y_window.py" "$stage/usr/bin/navak" "$here/../../resources" >"$out/a11y.txt" 2>&1
case $? in
  0) echo "PASS: installed program read by a screen reader, Qt's words in Persian"; checks=$((checks + 1)) ;;
  77) echo "SKIP: installed program read by a screen reader: $(grep -m1 SKIP "$out/a11y.txt")" ;;
  *) echo "FAIL: installed program read by a screen reader, Qt's words in Persian"
     grep FAIL "$out/a11y.txt" | sed "s/^/    /"
     checks=$((checks + 1)) failures=$((failures + 1)) ;;
esac
finish
