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
# Each is a .txt with Windows' line ends, so that a double click opens it in Notepad as written.
function(navak_install_licence source destination)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  if(NOT text MATCHES "\n$")
    string(APPEND text "\n")  # a last line without an end of its own gets one
  endif()
  string(REPLACE "\n" "\r\n" text "${text}")
  set(copy ${PROJECT_BINARY_DIR}/licences/${destination})
  file(WRITE ${copy} "${text}")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  get_filename_component(folder ${destination} DIRECTORY)
  install(FILES ${copy} DESTINATION licences/${folder})
endfunction()
navak_install_licence(${CMAKE_CURRENT_LIST_DIR}/licences-README.txt README.txt)
navak_install_licence(${PROJECT_SOURCE_DIR}/LICENSE navak.txt)
foreach(font LICENSE-Amiri-OFL.txt LICENSE-DejaVu.txt LICENSE-FreeFarsi-GPL-2.txt)
  navak_install_licence(${PROJECT_SOURCE_DIR}/resources/fonts/${font} fonts/${font})
endforeach()
navak_install_licence(${PROJECT_SOURCE_DIR}/resources/fonts/README fonts/README.txt)
navak_install_licence(/usr/share/doc/qt6-base-dev/copyright qt.txt)
navak_install_licence(/usr/share/common-licenses/LGPL-3 LGPL-3.txt)
navak_install_licence(/usr/share/common-licenses/GPL-3 GPL-3.txt)
navak_install_licence(/usr/share/doc/qt6-translations-l10n/copyright qt-translations.txt)
navak_install_licence(/usr/share/doc/gcc-mingw-w64-base/copyright gcc-runtime.txt)
navak_install_licence(/usr/share/doc/mingw-w64-common/copyright mingw-w64.txt)

# The publisher Windows shows for the setup is the one the program's version block names.
file(STRINGS ${PROJECT_SOURCE_DIR}/resources/navak.rc.in NAVAK_COMPANY REGEX "VALUE \"CompanyName\"")
string(REGEX REPLACE ".*\"CompanyName\", \"([^\"]*)\".*" "\\1" NAVAK_COMPANY "${NAVAK_COMPANY}")

set(CPACK_PACKAGE_NAME navak)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${NAVAK_COMPANY}")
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
# What Windows' list of programs says the program takes: the size of what the setup installs, in
# KiB (the first section is all of it).
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  SectionGetSize 0 $0
  WriteRegDWORD SHCTX 'Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}' 'EstimatedSize' $0")
# The installation folder's key goes with the uninstaller, and then the publisher's key that held it
# where nothing else of the publisher's is left in it.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  DeleteRegKey SHCTX 'Software\\${CPACK_PACKAGE_VENDOR}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}'
  DeleteRegKey /ifempty SHCTX 'Software\\${CPACK_PACKAGE_VENDOR}'")
include(CPack)
