# The Windows release: `cmake --build --preset windows --target package` makes
# tarbelo-<version>-win64.zip in the build folder, one folder of that name holding tarbelo.exe,
# help\, README.txt, LICENSE and CHANGES. The texts get CR LF and a UTF-8 mark, so that every
# Notepad shows them as written. Beside the zip, manifests/ gets the winget manifest set and
# the Scoop manifest for it (cmake/PackageManifests.cmake).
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
install(DIRECTORY ${CMAKE_BINARY_DIR}/help-pages/ DESTINATION help)  # the Windows words

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tarbelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME tarbelo-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES OFF)  # the Release link strips already

# Where the release zips are published: the manifests name the zip there.
set(TARBELO_DOWNLOAD_URL "" CACHE STRING
    "The http(s):// folder the release zips are published in (empty: releases/ under the home page)")
include(${PROJECT_SOURCE_DIR}/cmake/Release.cmake)
set(CPACK_TARBELO_HOMEPAGE ${TARBELO_PACKAGE_HOMEPAGE})
set(CPACK_TARBELO_DOWNLOAD_URL ${TARBELO_DOWNLOAD_URL})
if(NOT CPACK_TARBELO_DOWNLOAD_URL)
  set(CPACK_TARBELO_DOWNLOAD_URL ${TARBELO_PACKAGE_SITE}/releases/)
endif()
if(NOT CPACK_TARBELO_DOWNLOAD_URL MATCHES "^https?://[A-Za-z0-9._~:/?#@!$&'()*+,;=%-]+/$")
  message(FATAL_ERROR "TARBELO_DOWNLOAD_URL must be an http:// or https:// folder ending in /: '${TARBELO_DOWNLOAD_URL}'")
endif()
set(CPACK_TARBELO_RELEASE_DATE ${TARBELO_RELEASE_DATE})
set(CPACK_TARBELO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageManifests.cmake)
include(CPack)
