# The Debian package of the Linux program (cpack in the build folder): its dependencies are
# found from the libraries it links (dpkg-shlibdeps), so that it installs on a clean Debian 12.
# Beside the program it ships what Debian expects of a package: the copyright file, the
# changelog and the AppStream release list (both from CHANGES), and the manual page.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(TARBELO_GZIP gzip REQUIRED)
include(GNUInstallDirs)

set(TARBELO_MAINTAINER "" CACHE STRING
    "The package's Maintainer, 'Name <address>' (empty: the developers at the contact address, else at name@example.org)")
set(TARBELO_APPSTREAM_ID "org.example.tarbelo" CACHE STRING "The AppStream component id (reverse domain name)")
set(TARBELO_SCREENSHOT_URL "" CACHE STRING
    "The screenshot the AppStream metadata names (empty: screenshot.png under the home page)")
if(NOT TARBELO_MAINTAINER)
  if(TARBELO_CONTACT_EMAIL)
    set(TARBELO_MAINTAINER "Tarbelo developers <${TARBELO_CONTACT_EMAIL}>")
  else()
    set(TARBELO_MAINTAINER "Tarbelo developers <name@example.org>")
  endif()
endif()
if(NOT TARBELO_MAINTAINER MATCHES "^[^<>\"]+ <[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+>$")
  message(FATAL_ERROR "TARBELO_MAINTAINER must read 'Name <name@host>': '${TARBELO_MAINTAINER}'")
endif()
if(NOT TARBELO_APPSTREAM_ID MATCHES "^[a-z0-9_-]+(\\.[a-z0-9_-]+)+$")
  message(FATAL_ERROR "TARBELO_APPSTREAM_ID must be a reverse domain name in lower case: '${TARBELO_APPSTREAM_ID}'")
endif()
include(${PROJECT_SOURCE_DIR}/cmake/Release.cmake)
if(NOT TARBELO_SCREENSHOT_URL)
  set(TARBELO_SCREENSHOT_URL ${TARBELO_PACKAGE_SITE}/screenshot.png)
endif()

set(TARBELO_PACKAGE_SOURCES ${PROJECT_SOURCE_DIR}/resources/linux)
set(TARBELO_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)
set(TARBELO_CHANGES ${PROJECT_SOURCE_DIR}/CHANGES)

# The manual page carries the newest release's date and the version the about box shows.
configure_file(${TARBELO_PACKAGE_SOURCES}/tarbelo.1.in ${TARBELO_PACKAGE_FILES}/tarbelo.1 @ONLY)

# The copyright file, with the licence's text as LICENSE has it (DEP-5: blank lines as " .").
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE TARBELO_COPYRIGHT REGEX "^Copyright \\(c\\) " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\(c\\) " "" TARBELO_COPYRIGHT "${TARBELO_COPYRIGHT}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "^MIT License\n\nCopyright[^\n]*\n\n" "" license "${license}")
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
set(TARBELO_LICENSE_TEXT " ${license}")
configure_file(${TARBELO_PACKAGE_SOURCES}/copyright.in ${TARBELO_PACKAGE_FILES}/copyright @ONLY)
configure_file(${TARBELO_PACKAGE_SOURCES}/metainfo.xml.in ${TARBELO_PACKAGE_FILES}/metainfo.xml.in @ONLY)

set(texts ${PROJECT_SOURCE_DIR}/tools/package/package-texts.py)
set(metainfo ${TARBELO_PACKAGE_FILES}/${TARBELO_APPSTREAM_ID}.metainfo.xml)
add_custom_command(
  OUTPUT ${TARBELO_PACKAGE_FILES}/changelog.gz ${TARBELO_PACKAGE_FILES}/tarbelo.1.gz ${metainfo}
  COMMAND ${Python3_EXECUTABLE} ${texts} changelog ${TARBELO_CHANGES} ${PROJECT_VERSION} ${TARBELO_MAINTAINER}
          ${TARBELO_PACKAGE_FILES}/changelog
  COMMAND ${Python3_EXECUTABLE} ${texts} metainfo ${TARBELO_CHANGES} ${PROJECT_VERSION}
          ${TARBELO_PACKAGE_FILES}/metainfo.xml.in ${metainfo}
  COMMAND ${TARBELO_GZIP} -9nf ${TARBELO_PACKAGE_FILES}/changelog
  COMMAND ${TARBELO_GZIP} -9nkf ${TARBELO_PACKAGE_FILES}/tarbelo.1
  DEPENDS ${texts} ${TARBELO_CHANGES} ${TARBELO_PACKAGE_FILES}/tarbelo.1 ${TARBELO_PACKAGE_FILES}/metainfo.xml.in
  VERBATIM)
add_custom_target(tarbelo_package_files ALL
  DEPENDS ${TARBELO_PACKAGE_FILES}/changelog.gz ${TARBELO_PACKAGE_FILES}/tarbelo.1.gz ${metainfo})

install(FILES ${TARBELO_PACKAGE_FILES}/copyright ${TARBELO_PACKAGE_FILES}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarbelo)
install(FILES ${TARBELO_PACKAGE_FILES}/tarbelo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarbelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven pop-up calculator for the tray")
# The extended description under the summary, line by line as written here: within 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A hot key (Ctrl+Shift+Space at first) opens a tiny calculator at the text
caret of the application in front. You calculate with the keyboard alone,
and Enter or Space types the result into that application. The interface
is in Japanese.

It computes with 80-bit floats and shows 14 digits, in decimal or
hexadecimal, with 32-bit AND, OR, XOR and NOT, square root, percent and one
memory. It works on X11 desktops; the caret comes over the accessibility
bus.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tarbelo)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT ${TARBELO_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TARBELO_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The caret of GTK and Qt applications comes over the accessibility bus; help pages and links
# open through the desktop's handlers; Qt's own font and colour dialogs speak the user's
# language with its translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "at-spi2-core, xdg-utils, qt6-translations-l10n, qt6-wayland")
if(TARBELO_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TARBELO_HOMEPAGE_URL})
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
