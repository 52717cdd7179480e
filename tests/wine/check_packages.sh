#!/usr/bin/env bash
# The Windows packages as a user meets them, under Wine:
#  - the portable zip unpacks to one folder whose navak.exe carries its icon and version, and starts
#    and shows its window from there with nothing else on Wine's path (wine_e2e.py portable);
#  - the setup installs silently (/S) into Program Files with a Start-menu entry and an uninstaller
#    registered with Windows, and its uninstaller takes all of that away again silently.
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
zips=("$build"/navak-*-win64.zip) setups=("$build"/navak-*-setup.exe)
[ ${#zips[@]} -eq 1 ] && [ ${#setups[@]} -eq 1 ] ||
  fail "expected one navak-<version>-win64.zip and one navak-<version>-setup.exe in $build (scripts/build-windows.sh makes them with CPack)"
rm -rf "$results"
mkdir -p "$results"
started=$(date +%s)

# ---- the portable zip ----------------------------------------------------------------------------
unzip -q "${zips[0]}" -d "$results/zip"
folder="$results/zip/$(basename "${zips[0]}" .zip)"
for file in navak.exe qt.conf Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll \
  libwinpthread-1.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qjpeg.dll \
  translations/qtbase_fa.qm licences/navak.txt licences/qt.txt licences/LGPL-3.txt licences/gcc-runtime.txt; do
  [ -f "$folder/$file" ] || fail "the zip has no $file in $(basename "$folder")/"
done
cmp -s "$folder/translations/qtbase_fa.qm" "${NAVAK_QT_TRANSLATIONS:-/usr/share/qt6/translations}/qtbase_fa.qm" ||
  fail "the zip's qtbase_fa.qm is not Qt's"
# What Explorer shows: the icon and the version block, read from the program's resource directory.
python3 "$here/pe_resources.py" "$folder/navak.exe" "$(sed -n 's/.*project(navak VERSION \([0-9.]*\).*/\1/p' \
  "$source_dir/CMakeLists.txt")" || fail "navak.exe lacks its icon or version"
python3 "$here/wine_e2e.py" --run "$here/run.sh" --state "$state" --qt-bin - --navak "$folder/navak.exe" \
  --resources "$source_dir/resources" --artifacts "$results" portable || fail "the zip's program did not start"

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
[ -f "$programs/navak.exe" ] && [ -f "$programs/Uninstall.exe" ] && [ -f "$programs/platforms/qwindows.dll" ] ||
  fail "the setup did not install navak.exe, its plugins and Uninstall.exe into C:\\Program Files\\Navak"
# The same folder as the zip's, file for file (CPack strips each package's copy anew, which stamps
# the time into the program's header, so sizes are compared, not bytes).
listing() { (cd "$1" && find . -type f ! -name Uninstall.exe -printf '%P %s\n' | sort); }
diff <(listing "$folder") <(listing "$programs") >"$results/setup-vs-zip.diff" ||
  fail "the setup installed another folder than the zip holds: $(cat "$results/setup-vs-zip.diff")"
start_menu | grep -qx "Navak SMS.lnk" || fail "the Start menu holds '$(start_menu)', not 'Navak SMS.lnk'"
wine_run reg query "$uninstall_key" >"$results/uninstall-key.txt" 2>&1 ||
  fail "the setup registered no uninstaller with Windows"

# _?= runs the uninstaller where it is and waits for it, instead of from a copy in the temp folder.
wine_run "$programs/Uninstall.exe" /S '_?=C:\Program Files\Navak'
wineserver --wait
left=$(find "$programs" -type f ! -name Uninstall.exe -printf '%P\n' 2>/dev/null || true)
[ -z "$left" ] || fail "the uninstaller left: $left"
[ -z "$(start_menu)" ] || fail "the uninstaller left the Start-menu entry $(start_menu)"
! wine_run reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left its registry key"
echo "PASS: the zip and the setup under Wine in $(($(date +%s) - started)) s"
