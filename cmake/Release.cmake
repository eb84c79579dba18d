# The newest release in CHANGES, whose heading reads "1.02 (2027-01-03, file version ...)":
# TARBELO_VERSION_TEXT (as the about box shows it) and TARBELO_RELEASE_DATE (YYYY-MM-DD).
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGES newest REGEX "^[^ ]+ \\([0-9]+-[0-9]+-[0-9]+, " LIMIT_COUNT 1)
if(NOT newest)
  message(FATAL_ERROR "CHANGES: no release heading like '1.02 (2027-01-03, file version 1.2.24.0, ...)'")
endif()
string(REGEX REPLACE "^([^ ]+) \\(([0-9-]+),.*" "\\1;\\2" newest "${newest}")
list(GET newest 0 TARBELO_VERSION_TEXT)
list(GET newest 1 TARBELO_RELEASE_DATE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGES)

# The home page the packages' metadata names: the about box's, else the project's placeholder;
# TARBELO_PACKAGE_SITE is it without the closing slash, for the addresses under it.
set(TARBELO_PACKAGE_HOMEPAGE ${TARBELO_HOMEPAGE_URL})
if(NOT TARBELO_PACKAGE_HOMEPAGE)
  set(TARBELO_PACKAGE_HOMEPAGE "https://example.org/tarbelo/")
endif()
string(REGEX REPLACE "/$" "" TARBELO_PACKAGE_SITE ${TARBELO_PACKAGE_HOMEPAGE})
