# The input-method addon as a Debian package of its own, made by the same cpack run as the
# program's: the addon installs as component fcitx5, the program without a component. Included
# before LinuxPackage.cmake, whose include(CPack) takes these settings.
if(NOT TARGET tarbelo-fcitx5)
  return()
endif()
find_package(Fcitx5Core REQUIRED)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified fcitx5)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME tarbelo)
set(CPACK_DEBIAN_FCITX5_PACKAGE_NAME tarbelo-fcitx5)
set(CPACK_DEBIAN_FCITX5_PACKAGE_SECTION utils)
# fcitx5 loads an addon built against its own headers: this version or a later one of the same
# library (dpkg-shlibdeps adds libFcitx5Core's soname).
set(CPACK_DEBIAN_FCITX5_PACKAGE_DEPENDS "fcitx5 (>= ${Fcitx5Core_VERSION})")
set(CPACK_DEBIAN_FCITX5_PACKAGE_RECOMMENDS "fcitx5-frontend-gtk3, fcitx5-frontend-qt5")
# The summary line is the program's (CPack takes one for every component).
set(CPACK_DEBIAN_FCITX5_DESCRIPTION
    "The calculator inside the fcitx5 input method, on X11 and Wayland desktops:\nCtrl+Shift+Space in any text field opens it at the caret in fcitx5's input\npanel, and Enter or Space commits the result into the field. fcitx5 loads it\nwhen it starts again.")

# The same copyright file and changelog as the program's, which LinuxPackage.cmake makes.
function(tarbelo_fcitx5_package_docs)
  install(FILES ${TARBELO_PACKAGE_FILES}/copyright ${TARBELO_PACKAGE_FILES}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarbelo-fcitx5 COMPONENT fcitx5)
endfunction()
cmake_language(DEFER CALL tarbelo_fcitx5_package_docs)
