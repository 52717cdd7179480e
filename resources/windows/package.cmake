# Navak as Windows users get it: one navak.exe that runs alone from wherever it was saved (Qt, its
# plugins, the compiler's run-time and Qt's Persian texts linked in), as navak-<version>-win64.exe;
# the same file with the licences as a zip (navak-<version>-win64.zip) and as an NSIS setup
# (navak-<version>-setup.exe). Built against a shared Qt (NAVAK_QT_LINK=shared
# scripts/build-windows.sh, for bench/), the folder holds Qt's and the compiler's DLLs beside it.
# Included from the top-level CMakeLists.txt for a Windows build with MinGW.

# The name users know the program by, as its desktop entry gives it (app/ reads it the same way).
file(STRINGS ${PROJECT_SOURCE_DIR}/resources/linux/navak.desktop.in NAVAK_DISPLAY_NAME REGEX "^Name=" LIMIT_COUNT 1)
string(REGEX REPLACE "^Name=" "" NAVAK_DISPLAY_NAME "${NAVAK_DISPLAY_NAME}")

# The portable program is navak.exe copied as it was linked (app/CMakeLists.txt).
if(NOT NAVAK_QT_STATIC)
  set(qt_prefix ${QT6_INSTALL_PREFIX})
  install(FILES
    ${qt_prefix}/bin/Qt6Core.dll ${qt_prefix}/bin/Qt6Gui.dll ${qt_prefix}/bin/Qt6Widgets.dll
    ${qt_prefix}/bin/libstdc++-6.dll ${qt_prefix}/bin/libgcc_s_seh-1.dll ${qt_prefix}/bin/libwinpthread-1.dll
    DESTINATION .)
  # Qt looks for plugins in folders beside the program; the about pictures are JPEG.
  install(FILES ${qt_prefix}/plugins/platforms/qwindows.dll DESTINATION platforms)
  install(FILES ${qt_prefix}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)
  install(FILES ${qt_prefix}/plugins/imageformats/qjpeg.dll DESTINATION imageformats)
endif()

# Whose code is in the program, on what terms, and how its Qt may be replaced (licences/README.txt).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/licences-README.txt DESTINATION licences RENAME README.txt)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licences RENAME navak.txt)
install(FILES
  ${PROJECT_SOURCE_DIR}/resources/fonts/LICENSE-Amiri-OFL.txt
  ${PROJECT_SOURCE_DIR}/resources/fonts/LICENSE-DejaVu.txt
  ${PROJECT_SOURCE_DIR}/resources/fonts/LICENSE-FreeFarsi-GPL-2.txt
  ${PROJECT_SOURCE_DIR}/resources/fonts/README
  DESTINATION licences/fonts)
install(FILES /usr/share/doc/qt6-base-dev/copyright DESTINATION licences RENAME qt.txt)
install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION licences RENAME LGPL-3.txt)
install(FILES /usr/share/common-licenses/GPL-3 DESTINATION licences RENAME GPL-3.txt)
install(FILES /usr/share/doc/qt6-translations-l10n/copyright DESTINATION licences RENAME qt-translations.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licences RENAME gcc-runtime.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION licences RENAME mingw-w64.txt)

set(CPACK_PACKAGE_NAME navak)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Navak authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://${NAVAK_WEBSITE_HOST}/")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Navak)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Navak)
# navak.exe is stripped when linked; stripping it again would stamp a new time into its header.
set(CPACK_STRIP_FILES OFF)
set(CPACK_GENERATOR "ZIP;NSIS")
# The zip unpacks to one folder named like itself; the setup is named for what it does.
set(CPACK_PACKAGE_FILE_NAME navak-${PROJECT_VERSION}-win64)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_options.cmake)

# A 64-bit setup for a 64-bit program: it installs into the 64-bit Program Files and runs where
# no 32-bit layer is installed (Wine without wine32, say). Debian's nsis carries the amd64 stubs.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "${NAVAK_DISPLAY_NAME}")
set(CPACK_NSIS_PACKAGE_NAME "${NAVAK_DISPLAY_NAME}")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/icons/navak.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/icons/navak.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME navak.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# A Start-menu folder with the program and its uninstaller, which Windows' list of programs names too.
set(CPACK_PACKAGE_EXECUTABLES navak "${NAVAK_DISPLAY_NAME}")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_URL_INFO_ABOUT "https://${NAVAK_WEBSITE_HOST}/")
set(CPACK_NSIS_CONTACT "${NAVAK_CONTACT_EMAIL}")
include(CPack)
