#!/usr/bin/env bash
# Builds Qt 6.4.2 for 64-bit Windows (qtbase: Core, Gui, Widgets, Test, the windows platform
# plugin, the Windows styles, the image plugins) into <prefix>, from Debian 12's own qt6-base
# source package, with Debian's MinGW-w64 cross compiler and Debian's native Qt 6.4.2 as the host
# tools (moc, rcc, uic). About 3,000 s of CPU. scripts/build-windows.sh calls it when no prebuilt
# copy is at hand; it needs root for apt-get.
#
#   scripts/build-qt-windows.sh [--static] <prefix> [work folder, default /tmp/navak-qt-windows]
#
# --static: static libraries and plugins, with the static C and C++ run-time, for a navak.exe that
# runs alone; the shared and the static Qt are built in build folders of their own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
link=shared
if [ "${1:-}" = --static ]; then
  link=static
  shift
fi
prefix=$(realpath -m "$1")
work=${2:-/tmp/navak-qt-windows}
version=6.4.2+dfsg-10
jobs=${JOBS:-2}

"$root/scripts/install-deps.sh" windows
# moc and friends write code for their own Qt's headers: the two must be one version.
host=$(dpkg-query -W -f='${Version}' qt6-base-dev)
[ "${host%%+*}" = "${version%%+*}" ] || { echo "Debian's Qt is $host, not ${version%%+*}" >&2; exit 1; }

mkdir -p "$work"
cd "$work"
if [ ! -d qtbase ]; then
  if ! apt-get source --download-only "qt6-base=$version" >/dev/null 2>&1; then
    # Source entries beside the machine's binary ones, from the same mirrors.
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        >/etc/apt/sources.list.d/navak-qt-source.sources
    else
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/navak-qt-source.list
    fi
    apt-get update -qq
    apt-get source --download-only "qt6-base=$version"
  fi
  dpkg-source -x "qt6-base_$version.dsc" qtbase
  # Qt Gui holds the DirectWrite font database only with direct2d, which is off here; the windows
  # plugin would still reach for it and fail to link.
  perl -0pi -e 's/(QWindowsIntegration::fontDatabase\(\) const\n\{\n    if \(!d->m_fontDatabase\) \{\n)#if QT_CONFIG\(directwrite3\)\n/$1#if QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)\n/' \
    qtbase/src/plugins/platforms/windows/qwindowsintegration.cpp
  grep -q 'QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)' \
    qtbase/src/plugins/platforms/windows/qwindowsintegration.cpp
fi

# Debian's tarball lacks src/3rdparty/wintab, hence no tablet events; the other bundled libraries
# (zlib, pcre2, libpng, libjpeg, freetype, harfbuzz) are there and used, as Windows has none.
if [ $link = static ]; then
  link_options=(-DBUILD_SHARED_LIBS=OFF -DFEATURE_static_runtime=ON)
else
  link_options=(-DBUILD_SHARED_LIBS=ON)
fi
start=$(date +%s)
cmake -G Ninja -S qtbase -B build-$link "${link_options[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF -DFEATURE_pkg_config=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF \
  -DFEATURE_direct2d=OFF -DFEATURE_tabletevent=OFF -DFEATURE_androiddeployqt=OFF \
  -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF \
  >configure-$link.log 2>&1 || { tail -40 configure-$link.log; exit 1; }
cmake --build build-$link --parallel "$jobs" >build-$link.log 2>&1 || { tail -40 build-$link.log; exit 1; }
cmake --install build-$link >install-$link.log 2>&1
echo "Qt for Windows built in $(($(date +%s) - start)) s"

# The compiler's run-time DLLs beside Qt's, so that one folder on the PATH runs a program.
[ $link = shared ] || exit 0
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  cp "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")" "$prefix/bin/"
done
