#!/usr/bin/env bash
# The Windows packages as a user meets them, under Wine:
#  - navak-<version>-win64.exe is the one program: it carries its icon and version, and, copied by
#    itself into an empty folder with spaces and Persian letters in its path, runs with nothing on
#    Wine's path: the card listed, the fonts installed byte for byte, Qt's Persian Yes and No
#    (wine_e2e.py alone);
#  - the zip holds that same file and the licences, nothing else;
#  - the setup installs silently (/S) that same file and the licences into Program Files, with a
#    Start-menu entry and an uninstaller registered with Windows, and its uninstaller takes all of
#    that away again silently.
#
#   check_packages.sh <Windows build folder> <Wine state folder (tests/wine/run.sh)> <results folder>
# Exit status 77 where Wine, Xvfb or unzip is missing.
set -euo pipefail
build=$(realpath "$1") state=$(realpath -m "$2") results=$(realpath -m "$3")/packages
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$(dirname "$here")")

for tool in wine wineserver unzip Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh windows)"; exit 77; }
done
fail() { echo "FAIL: $*"; exit 1; }
shopt -s nullglob
programs=("$build"/navak-*-win64.exe) zips=("$build"/navak-*-win64.zip) setups=("$build"/navak-*-setup.exe)
[ ${#programs[@]} -eq 1 ] && [ ${#zips[@]} -eq 1 ] && [ ${#setups[@]} -eq 1 ] ||
  fail "expected one navak-<version>-win64.exe, -win64.zip and -setup.exe in $build (scripts/build-windows.sh makes them)"
program=${programs[0]}
rm -rf "$results"
mkdir -p "$results"
started=$(date +%s)

# ---- the one program -----------------------------------------------------------------------------
# What Explorer shows: the icon and the version block, read from the program's resource directory.
python3 "$here/pe_resources.py" "$program" "$(sed -n 's/.*project(navak VERSION \([0-9.]*\).*/\1/p' \
  "$source_dir/CMakeLists.txt")" || fail "$(basename "$program") lacks its icon or version"
python3 "$here/wine_e2e.py" --run "$here/run.sh" --state "$state" --qt-bin - --navak "$program" \
  --resources "$source_dir/resources" --artifacts "$results" alone || fail "$(basename "$program") did not work alone"

# ---- the zip -------------------------------------------------------------------------------------
unzip -q "${zips[0]}" -d "$results/zip"
folder="$results/zip/$(basename "${zips[0]}" .zip)"
# The program and, in licences/, whose code it holds and on what terms; nothing else.
listing() { (cd "$1" && find . -type f ! -path './licences/*' -printf '%P\n' | sort); }
[ "$(listing "$folder")" = navak.exe ] || fail "the zip holds $(listing "$folder" | tr '\n' ' ')beside licences/, not navak.exe alone"
cmp -s "$folder/navak.exe" "$program" || fail "the zip's navak.exe is not $(basename "$program")"
# Each a .txt that Notepad opens as written: every line ends in CR LF.
for file in navak.txt README.txt qt.txt LGPL-3.txt GPL-3.txt qt-translations.txt gcc-runtime.txt mingw-w64.txt \
  fonts/README.txt fonts/LICENSE-Amiri-OFL.txt fonts/LICENSE-DejaVu.txt fonts/LICENSE-FreeFarsi-GPL-2.txt; do
  [ -f "$folder/licences/$file" ] || fail "the zip has no licences/$file"
  [ -s "$folder/licences/$file" ] && ! grep -qv $'\r$' "$folder/licences/$file" ||
    fail "licences/$file has a line that does not end in CR LF"
done
licences=$(cd "$folder/licences" && find . -type f ! -name '*.txt' -printf '%P ')
[ -z "$licences" ] || fail "licences/ holds files Notepad does not open: $licences"

# ---- the setup -----------------------------------------------------------------------------------
export WINEPREFIX="$state/prefix"
wine_run() { "$here/run.sh" "$state" - "$@"; }
programs="$WINEPREFIX/drive_c/Program Files/Navak"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Navak'
start_menu() { find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/*' -name '*.lnk' -printf '%f\n' 2>/dev/null; }
# A prefix as if Navak had never been installed: an earlier run's leftovers would make the setup
# offer to uninstall them first.
rm -rf "$programs"
wine_run reg delete "$uninstall_key" /f >/dev/null 2>&1 || true
wine_run "${setups[0]}" /S
wineserver --wait
[ -f "$programs/Uninstall.exe" ] && cmp -s "$programs/navak.exe" "$program" ||
  fail "the setup did not install $(basename "$program") as navak.exe and Uninstall.exe into C:\\Program Files\\Navak"
# The same files as the zip's, byte for byte.
diff -r "$folder" "$programs" -x Uninstall.exe >"$results/setup-vs-zip.diff" ||
  fail "the setup installed another folder than the zip holds: $(cat "$results/setup-vs-zip.diff")"
start_menu | grep -qx "Navak SMS.lnk" || fail "the Start menu holds '$(start_menu)', not 'Navak SMS.lnk'"
wine_run reg query "$uninstall_key" >"$results/uninstall-key.txt" 2>&1 ||
  fail "the setup registered no uninstaller with Windows"
# What Windows' list of programs shows: the publisher the program's own version block names, and
# the size of what was installed (in KiB, within one KiB a file of rounding).
value() { tr -d '\r' <"$results/uninstall-key.txt" | awk -v name="$1" '$1 == name { $1 = $2 = ""; sub(/^ +/, ""); print }'; }
company=$(python3 "$here/pe_resources.py" "$program" --company-name)
[ -n "$company" ] && [ "$(value Publisher)" = "$company" ] ||
  fail "the setup's publisher is '$(value Publisher)', the program's version block names '$company'"
installed_kib=$(find "$programs" -type f ! -name Uninstall.exe -printf '%s\n' | awk '{ k += int(($1 + 1023) / 1024) } END { print k }')
estimated=$(( $(value EstimatedSize) ))
[ "$estimated" -ge $((installed_kib - 20)) ] && [ "$estimated" -le $((installed_kib + 20)) ] ||
  fail "the setup says it takes ${estimated} KiB; it installed ${installed_kib} KiB"
publisher_key="HKLM\\Software\\$company"
wine_run reg query "$publisher_key\\Navak" >/dev/null 2>&1 || fail "the setup stored no installation folder under $publisher_key"

# _?= runs the uninstaller where it is and waits for it, instead of from a copy in the temp folder.
wine_run "$programs/Uninstall.exe" /S '_?=C:\Program Files\Navak'
wineserver --wait
left=$(find "$programs" -type f ! -name Uninstall.exe -printf '%P\n' 2>/dev/null || true)
[ -z "$left" ] || fail "the uninstaller left: $left"
[ -z "$(start_menu)" ] || fail "the uninstaller left the Start-menu entry $(start_menu)"
! wine_run reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left its registry key"
! wine_run reg query "$publisher_key" >/dev/null 2>&1 || fail "the uninstaller left the key $publisher_key"
echo "PASS: the program alone, the zip and the setup under Wine in $(($(date +%s) - started)) s"
