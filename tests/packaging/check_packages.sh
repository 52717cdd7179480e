#!/usr/bin/env bash
# The packages CPack makes: the Debian package, checked by lintian, unpacked and started; and the
# source archive, which must carry the licence.
# Usage: check_packages.sh <build folder> <app id> <folder for the results>
set -uo pipefail
. "$(dirname "$0")/common.sh"
need cpack dpkg-deb dpkg-shlibdeps lintian file tar Xvfb xdotool xdpyinfo import

rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/navak_*.deb)

# Errors and warnings fail. Two informational tags remain, both on purpose: extra-license-file, as
# the program's LICENSE sits in its doc folder beside the copyright file for users of plain installs
# too; binary-has-unneeded-section .comment, as CPack strips with plain `strip`, which keeps it.
check "lintian finds no error or warning" lintian --fail-on error,warning --display-info "$deb"

field() { dpkg-deb -f "$deb" "$1"; }
check "filed under utils" test "$(field Section)" = utils
depends_on_qt_widgets() { field Depends | grep -qE '(^|, )libqt6widgets6 \(>= [0-9.]+\)'; }
check "libraries found by dpkg-shlibdeps, with versions" depends_on_qt_widgets
check "recommends the card list's udisks2 and Qt's Persian words" \
    test "$(field Recommends)" = "udisks2, qt6-translations-l10n"
# What a plain install gets, and Debian's copyright and changelog on top.
check "holds the installed files and Debian's own" \
    diff -u <(sed "s/@APP_ID@/$id/" "$here/installed-files.txt" \
                  <(printf '%s\n' usr/share/doc/navak/copyright usr/share/doc/navak/changelog.gz) | sort) \
        <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' | sort)

root=$out/unpacked
dpkg-deb -x "$deb" "$root"
check "unpacked program shows its window" shows_window "$root/usr/bin/navak" "$out/unpacked-window.png"

(cd "$build" && cpack --config CPackSourceConfig.cmake -B "$out/source") >"$out/cpack-source.log" 2>&1 ||
    { cat "$out/cpack-source.log"; exit 1; }
tar -tzf "$out"/source/navak-*.tar.gz >"$out/source-files.txt"
check "source archive carries the licence" grep -qx 'navak-[^/]*/LICENSE' "$out/source-files.txt"
no_build_folders() { ! grep -E '^navak-[^/]*/build' "$out/source-files.txt"; }
check "source archive leaves build folders out" no_build_folders
finish
