#!/usr/bin/env bash
# Cross-builds Navak for 64-bit Windows on Debian 12: navak.exe and its tests into build-windows/
# (or the folder given as $1), then the portable zip and the NSIS setup into that folder.
#
#   scripts/build-windows.sh [build-folder] [more CMake options]
#
# Qt 6.4.2 for Windows comes from the cache ($NAVAK_QT_WINDOWS, else ~/.cache/navak/); an empty
# cache is filled from the prebuilt archive when one is found and is sound (its sha256 and its DLLs
# checked). Failing both, NAVAK_BUILD_QT=1 has scripts/build-qt-windows.sh build Qt from Debian's
# own source (half an hour on two idle cores); without it the script says so and exits 77.
# Exit status 77: no Windows build here (no apt-get for the cross tools, or no sound Qt); it says why.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir="${1:-build-windows}"
shift || true

qt_version=6.4.2
qt_archive_name=qt-$qt_version-mingw-w64-x86_64.tar.xz
qt_archive_sha256=${NAVAK_QT_ARCHIVE_SHA256:-4976beb05a2de20101f21d8a2482b7490e9864d446facd91d9fecb032474c6c5}
cache="${XDG_CACHE_HOME:-$HOME/.cache}/navak"
qt="${NAVAK_QT_WINDOWS:-$cache/qt-$qt_version-mingw-w64-x86_64}"

if ! scripts/install-deps.sh windows; then
  echo "SKIP: the Windows cross tools (mingw-w64, Wine, NSIS) could not be installed here" >&2
  exit 77
fi

# The prebuilt Qt: named by $NAVAK_QT_ARCHIVE (with its $NAVAK_QT_ARCHIVE_SHA256), or kept beside
# the checkout in shared/windows/.
find_archive() {
  local candidate
  for candidate in "${NAVAK_QT_ARCHIVE:-}" "$root/../shared/windows/$qt_archive_name" \
    "/work/shared/windows/$qt_archive_name"; do
    [ -n "$candidate" ] && [ -f "$candidate" ] && { echo "$candidate"; return 0; }
  done
  return 1
}

# A copy of Qt whose DLLs the Windows loader would choke on is never used (scripts/check-windows-dlls.py).
if [ -f "$qt/.navak-qt-ready" ] && ! scripts/check-windows-dlls.py "$qt"; then
  echo "Qt for Windows in $qt is damaged (above): making it again" >&2
  rm -f "$qt/.navak-qt-ready"
fi
# The cache holds a finished Qt only: it is unpacked or installed beside, then moved in place.
if [ ! -f "$qt/.navak-qt-ready" ]; then
  mkdir -p "$(dirname "$qt")"
  rm -rf "$qt.partial"
  made=""
  if archive=$(find_archive); then
    echo "Qt for Windows: unpacking $archive"
    mkdir -p "$qt.partial"
    if ! echo "$qt_archive_sha256  $archive" | sha256sum --check --quiet; then
      echo "Qt for Windows: $archive is not the archive whose sha256 is $qt_archive_sha256" >&2
      rm -rf "$qt.partial"
    elif tar -xJf "$archive" -C "$qt.partial" --strip-components=1 && scripts/check-windows-dlls.py "$qt.partial"; then
      made="prebuilt $qt_archive_sha256"
    else
      echo "Qt for Windows: $archive is damaged (above)" >&2
      rm -rf "$qt.partial"
    fi
  fi
  if [ -z "$made" ] && [ "${NAVAK_BUILD_QT:-0}" != 1 ]; then
    rm -rf "$qt.partial"
    echo "SKIP: no sound Qt for Windows in $qt nor a sound prebuilt archive (above)." >&2
    echo "  NAVAK_BUILD_QT=1 scripts/build-windows.sh builds it from Debian's source into that cache" >&2
    echo "  (about half an hour on two cores), after which the Windows part runs." >&2
    exit 77
  fi
  if [ -z "$made" ]; then
    echo "Qt for Windows: building it from Debian's source (about half an hour on two cores)"
    scripts/build-qt-windows.sh "$qt.partial"
    scripts/check-windows-dlls.py "$qt.partial"
    made="built from source"
  fi
  echo "$made" >"$qt.partial/.navak-qt-ready"
  rm -rf "$qt"
  mv "$qt.partial" "$qt"
fi

start=$(date +%s)
# Qt's own toolchain file finds this Qt wherever it lies and chain-loads ours for the compiler;
# moc, uic and rcc are Debian's native Qt of the same version.
cmake -G Ninja -S . -B "$dir" \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$dir" -j2
# NAVAK_WINDOWS_PACKAGES=0 leaves the packages out (tests/mutants/run.py builds only to test).
if [ "${NAVAK_WINDOWS_PACKAGES:-1}" != 0 ]; then
  (cd "$dir" && cpack -G "ZIP;NSIS" >cpack.log) || { cat "$dir/cpack.log"; exit 1; }
  # What was packed, after CPack stripped it, must still load.
  scripts/check-windows-dlls.py "$dir/_CPack_Packages/win64/ZIP"
  ls -1 "$dir"/navak-*-win64.zip "$dir"/navak-*-setup.exe
fi
echo "Windows build: $(($(date +%s) - start)) s"
