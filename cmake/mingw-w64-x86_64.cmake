# Debian 12's MinGW-w64 cross compiler (posix thread model: Qt needs std::thread) for 64-bit Windows.
# Qt's own qt.toolchain.cmake chain-loads this file (QT_CHAINLOAD_TOOLCHAIN_FILE) and adds the Qt
# prefix to the search roots, wherever that Qt was unpacked; scripts/build-windows.sh passes both.
# Building Qt itself uses it directly.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(NAVAK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NAVAK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NAVAK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NAVAK_MINGW_TRIPLE}-windres)
set(CMAKE_AR /usr/bin/${NAVAK_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${NAVAK_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP /usr/bin/${NAVAK_MINGW_TRIPLE}-strip CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot (and Qt's prefix); programs from this machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${NAVAK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

