# The IBus engine as a Debian package of its own, made by the same cpack run as the program's
# (component ibus). Included before LinuxPackage.cmake, whose include(CPack) takes these settings.
if(NOT TARGET tarbelo-ibus)
  return()
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(TARBELO_IBUS_PACKAGE REQUIRED ibus-1.0)
set(CPACK_DEB_COMPONENT_INSTALL ON)
if(NOT CPACK_COMPONENTS_ALL)
  set(CPACK_COMPONENTS_ALL Unspecified)
  set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME tarbelo)
endif()
list(APPEND CPACK_COMPONENTS_ALL ibus)
set(CPACK_DEBIAN_IBUS_PACKAGE_NAME tarbelo-ibus)
set(CPACK_DEBIAN_IBUS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_IBUS_PACKAGE_DEPENDS "ibus (>= ${TARBELO_IBUS_PACKAGE_VERSION})")
set(CPACK_DEBIAN_IBUS_PACKAGE_RECOMMENDS "ibus-gtk3")
set(CPACK_DEBIAN_IBUS_DESCRIPTION
    "The calculator as an IBus engine, on X11 and Wayland desktops:\na desktop shortcut running /usr/libexec/tarbelo-ibus --toggle selects it in\nthe focused text field, the result is committed into the field, and the\nengine in use before comes back. IBus finds it after ibus restart.")

function(tarbelo_ibus_package_docs)
  install(FILES ${TARBELO_PACKAGE_FILES}/copyright ${TARBELO_PACKAGE_FILES}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarbelo-ibus COMPONENT ibus)
  # The engine's own manual page, dated as the program's.
  set(page ${TARBELO_PACKAGE_FILES}/tarbelo-ibus.1)
  configure_file(${TARBELO_PACKAGE_SOURCES}/tarbelo-ibus.1.in ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz COMMAND ${TARBELO_GZIP} -9nkf ${page} DEPENDS ${page} VERBATIM)
  add_custom_target(tarbelo_ibus_manual_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ibus)
endfunction()
cmake_language(DEFER CALL tarbelo_ibus_package_docs)
