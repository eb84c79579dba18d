# The Debian package of the Linux program (cpack in the build folder): its dependencies are
# found from the libraries it links (dpkg-shlibdeps), so that it installs on a clean Debian 12.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarbelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Keyboard-driven pop-up calculator for the tray")
set(CPACK_PACKAGE_DESCRIPTION
    "A tiny calculator that pops up at the text caret of the application in front on a hot key and types its result there; Japanese interface. X11 desktops.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tarbelo)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
if(TARBELO_CONTACT_EMAIL)
  set(CPACK_PACKAGE_CONTACT "Tarbelo developers <${TARBELO_CONTACT_EMAIL}>")
else()
  set(CPACK_PACKAGE_CONTACT "Tarbelo developers")
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The caret of GTK and Qt applications comes over the accessibility bus; help pages and links
# open through the desktop's handlers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "at-spi2-core, xdg-utils")
if(TARBELO_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TARBELO_HOMEPAGE_URL})
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
