# The Windows release: `cmake --build --preset windows --target package` makes
# tarbelo-<version>-win64.zip in the build folder, one folder of that name holding tarbelo.exe,
# help\, README.txt, LICENSE and CHANGES. The texts get CR LF and a UTF-8 mark, so that every
# Notepad shows them as written.
set(TARBELO_PACKAGE_TEXTS ${CMAKE_BINARY_DIR}/package-texts)
string(ASCII 239 187 191 utf8_mark)
foreach(text resources/package/README.txt LICENSE CHANGES)
  get_filename_component(name ${text} NAME)
  file(READ ${PROJECT_SOURCE_DIR}/${text} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${TARBELO_PACKAGE_TEXTS}/${name}.new "${utf8_mark}${content}")
  configure_file(${TARBELO_PACKAGE_TEXTS}/${name}.new ${TARBELO_PACKAGE_TEXTS}/${name} COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${text})
  install(FILES ${TARBELO_PACKAGE_TEXTS}/${name} DESTINATION .)
endforeach()
install(TARGETS tarbelo RUNTIME DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/help/ DESTINATION help)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tarbelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME tarbelo-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES OFF)  # the Release link strips already
include(CPack)
