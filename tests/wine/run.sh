#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in a Wine prefix of the build's own where drive E:
# is a removable drive backed by a folder (the card), as a card reader's letter is on Windows. Beside
# it: A: a floppy drive, D: a fixed disk, F: a CD-ROM drive and G: a second card, each a folder.
#
#   tests/wine/run.sh <state folder> <Qt bin folder> <program.exe> [arguments...]
#
# A Qt bin folder of "-" puts nothing on Wine's path: the program must bring every DLL it needs.
# CMake names this script as the tests' emulator, so CTest runs every Windows test through it. The
# prefix is made once (about 10 s) and kept in <state folder>/prefix; the card is <state folder>/card.
# Exit status 77 where Wine is missing, which CTest counts as a skip.
set -euo pipefail
state=$1 qt_bin=$2
shift 2

if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  echo "SKIP: Wine is not installed (scripts/install-deps.sh windows installs it)"
  exit 77
fi

drives="a:floppy:floppy d:hd:fixed e:floppy:card f:cdrom:cd g:floppy:card2"
export WINEPREFIX="$state/prefix" WINEDEBUG=${WINEDEBUG:--all} WINEARCH=win64
# No Mono or Gecko: nothing here needs .NET or a web view, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Started from a shell, a Wine process has no console window, and Qt on Windows then sends its
# messages and QtTest its results to the debugger's log instead of the output.
export QT_FORCE_STDERR_LOGGING=1
# Wine maps Z: to the host's root, so host paths name Windows paths with "Z:" before them.
unset WINEPATH QT_PLUGIN_PATH
if [ "$qt_bin" != - ]; then
  export WINEPATH="Z:$qt_bin" QT_PLUGIN_PATH="Z:$(dirname "$qt_bin")/plugins"
fi

mkdir -p "$state"
# One test at a time sets the prefix up; the others wait for it.
exec 9>"$state/.lock"
flock 9
if [ ! -f "$WINEPREFIX/.navak-ready" ]; then
  rm -rf "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  # Wine's mount manager reads a drive's type from the registry when it starts, so the values go in
  # first and the server is then restarted. (A folder has no volume serial; Wine makes one from
  # the drive letter, 0x45000000 for E:.)
  for drive in $drives; do
    IFS=: read -r letter type folder <<<"$drive"
    wine reg add 'HKLM\Software\Wine\Drives' /v "$letter:" /t REG_SZ /d "$type" /f >/dev/null 2>&1
    mkdir -p "$state/$folder"
    ln -sfn "$state/$folder" "$WINEPREFIX/dosdevices/$letter:"
  done
  wineserver --wait
  touch "$WINEPREFIX/.navak-ready"
fi
flock -u 9

# Off screen, Qt reads its fonts from a folder; Wine's own fonts are there on drive C:.
export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-'C:\windows\Fonts'}
# Wine keeps the host's QT_* variables from Windows programs (they would belong to the host's Qt)
# and passes WINEQT_* on as QT_*: the test's settings go that way.
while IFS='=' read -r name value; do
  export "WINE$name=$value"
done < <(env | grep '^QT_' || true)
exec wine "$@"
