#!/usr/bin/env bash
# Cross-builds Navak for 64-bit Windows on Debian 12: navak.exe and its tests into build-windows/
# (or the folder given as $1), then the portable program, the zip and the NSIS setup into that folder.
#
#   scripts/build-windows.sh [build-folder] [more CMake options]
#
# Qt 6.4.2 for Windows is linked statically, with the static C and C++ run-time, so that navak.exe
# runs alone. NAVAK_QT_LINK=shared builds against the shared Qt instead (Qt's and the compiler's
# DLLs beside the program, as before; bench/ compares the two).
# Qt comes from $NAVAK_QT_WINDOWS, else from the cache in ~/.cache/navak/; an empty cache is filled
# from the prebuilt archive, taken from ../shared/windows/ beside the checkout or from $NAVAK_QT_ARCHIVE, which
# must match the sha256 pinned below and pass scripts/check-windows-dlls.py. An archive that does not
# is an error, not a reason to go without. With no archive at all, NAVAK_BUILD_QT=1 has
# scripts/build-qt-windows.sh build Qt from Debian's own source (half an hour on two idle cores).
# Exit status 77: no Windows build here (no apt-get for the cross tools, or neither an archive nor a
# cached Qt); it says why.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir="${1:-build-windows}"
shift || true

qt_version=6.4.2
case "${NAVAK_QT_LINK:-static}" in
  static)
    qt_name=qt-$qt_version-mingw-w64-x86_64-static
    qt_archive_sha256=06fd267a6a7b20a2346da3a0db2c8b2bbea5f09e6f54a479e088bc4f45b39cf8
    build_qt_options=(--static) ;;
  shared)
    qt_name=qt-$qt_version-mingw-w64-x86_64
    qt_archive_sha256=a9663b7a6af0004f9786ae432e2ef9ec2c83ba2ff2ed836f4798dba613e36da3
    build_qt_options=() ;;
  *) echo "NAVAK_QT_LINK is static or shared, not '$NAVAK_QT_LINK'" >&2; exit 2 ;;
esac
qt="${XDG_CACHE_HOME:-$HOME/.cache}/navak/$qt_name"

if ! scripts/install-deps.sh windows; then
  echo "SKIP: the Windows cross tools (mingw-w64, Wine, NSIS) could not be installed here" >&2
  exit 77
fi

# The prebuilt Qt: named by $NAVAK_QT_ARCHIVE, or kept beside the checkout in shared/windows/.
# A name that leads nowhere is a mistake to report, not a reason to look elsewhere.
find_archive() {
  if [ -n "${NAVAK_QT_ARCHIVE:-}" ]; then
    [ -f "$NAVAK_QT_ARCHIVE" ] || { echo "NAVAK_QT_ARCHIVE names no file: $NAVAK_QT_ARCHIVE" >&2; exit 1; }
    echo "$NAVAK_QT_ARCHIVE"
  elif [ -f "$root/../shared/windows/$qt_name.tar.xz" ]; then
    echo "$root/../shared/windows/$qt_name.tar.xz"
  fi
}
archive=$(find_archive)

# A Qt of one's own making (scripts/build-qt-windows.sh) is used as it is: never filled, replaced or
# removed. A copy whose DLLs the Windows loader would choke on is never used (check-windows-dlls.py).
if [ -n "${NAVAK_QT_WINDOWS:-}" ]; then
  qt=$(realpath "$NAVAK_QT_WINDOWS")
  [ -f "$qt/lib/cmake/Qt6/qt.toolchain.cmake" ] || { echo "NAVAK_QT_WINDOWS names no Qt: $qt" >&2; exit 1; }
  scripts/check-windows-dlls.py "$qt" || { echo "FAIL: Qt for Windows in $qt is damaged (above)" >&2; exit 1; }
else
  # An archive at hand must be the one pinned here, whether or not the cache is filled from it.
  if [ -n "$archive" ] && ! echo "$qt_archive_sha256  $archive" | sha256sum --check --quiet; then
    echo "FAIL: $archive is not the Qt for Windows whose sha256 is $qt_archive_sha256" >&2
    exit 1
  fi
  # The cache counts when it loads and came from that archive, or was built here from source.
  if [ -f "$qt/.navak-qt-ready" ]; then
    made=$(cat "$qt/.navak-qt-ready")
    if [ "$made" != "prebuilt $qt_archive_sha256" ] && [ "$made" != "built from source" ]; then
      echo "Qt for Windows in $qt is not from the archive pinned here ($made): making it again" >&2
      rm -f "$qt/.navak-qt-ready"
    elif ! scripts/check-windows-dlls.py "$qt"; then
      echo "Qt for Windows in $qt is damaged (above): making it again" >&2
      rm -f "$qt/.navak-qt-ready"
    fi
  fi
  # The cache holds a finished Qt only: it is unpacked or installed beside, then moved in place.
  if [ ! -f "$qt/.navak-qt-ready" ]; then
    mkdir -p "$(dirname "$qt")"
    rm -rf "$qt.partial"
    if [ -n "$archive" ]; then
      echo "Qt for Windows: unpacking $archive"
      mkdir -p "$qt.partial"
      tar -xJf "$archive" -C "$qt.partial" --strip-components=1
      if ! scripts/check-windows-dlls.py "$qt.partial"; then
        echo "FAIL: $archive holds DLLs that Windows would not load (above)" >&2
        rm -rf "$qt.partial"
        exit 1
      fi
      made="prebuilt $qt_archive_sha256"
    elif [ "${NAVAK_BUILD_QT:-0}" = 1 ]; then
      echo "Qt for Windows: building it from Debian's source (about half an hour on two cores)"
      scripts/build-qt-windows.sh "${build_qt_options[@]}" "$qt.partial"
      scripts/check-windows-dlls.py "$qt.partial"
      made="built from source"
    else
      echo "SKIP: this machine has neither Qt for Windows in $qt nor its prebuilt archive" >&2
      echo "  ($qt_name.tar.xz in $(realpath -m "$root/../shared/windows"), or named by NAVAK_QT_ARCHIVE)." >&2
      echo "  NAVAK_BUILD_QT=1 scripts/build-windows.sh builds it from Debian's source into that cache" >&2
      echo "  (about half an hour on two cores), after which the Windows part runs." >&2
      exit 77
    fi
    echo "$made" >"$qt.partial/.navak-qt-ready"
    rm -rf "$qt"
    mv "$qt.partial" "$qt"
  fi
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
