# Packages made by CPack from the install rules:
#   cpack -G DEB                                 the Debian package, in the build folder
#   cpack --config CPackSourceConfig.cmake       the source archive
# Included from the top-level CMakeLists.txt once every install rule is known.

set(CPACK_PACKAGE_NAME navak)
# CPack would build the version from three parts and drop the fourth.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Navak authors")
set(CPACK_PACKAGE_CONTACT "The Navak authors <${NAVAK_CONTACT_EMAIL}>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://${NAVAK_WEBSITE_HOST}/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines kept short: Debian shows the description as it stands, one control-file line each.
set(CPACK_PACKAGE_DESCRIPTION "Navak writes a Persian-capable TrueType font onto a phone's memory card
while the card is attached to the computer, so that the phone can show
Persian text. Pick the card from the list of removable drives, pick one of
five built-in fonts (DejaVu Sans, DejaVu Sans Condensed and its bold, Amiri,
FreeFarsi Bold) and install: the font goes to the folder and the file names
that the phone reads. The window is in Persian and shows today's date in the
Persian solar calendar.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

# Everything a plain install gets, and the Debian copyright and changelog on top.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/" "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the executable links are read off it by dpkg-shlibdeps, with the versions they need.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Navak runs without either, so neither is a dependency: without udisks2 the list offers only the
# cards the desktop has mounted already (read from sysfs), and without Qt's translations the boxes
# answer "Yes", "No" and "OK" in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udisks2, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME navak-${PROJECT_VERSION})
string(REGEX REPLACE "([][+.*?^$()|\\\\])" "\\\\\\1" source_dir "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES "^${source_dir}/build[^/]*/" "^${source_dir}/\\\\.git(/|$)" "^${source_dir}/\\\\.cache/"
    "\\\\.user$" "compile_commands\\\\.json$")

include(CPack)
