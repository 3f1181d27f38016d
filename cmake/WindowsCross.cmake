# What a Windows cross-build needs that Debian has only as host packages.
#
# nlohmann-json is header-only: its own folder alone is copied into the build, since putting the
# host's whole include folder on the cross compiler's path would bring glibc's headers with it.
set(VANTREL_NLOHMANN_JSON_INCLUDE /usr/include CACHE PATH
    "The folder that holds nlohmann/json.hpp (a host package's headers)")
file(COPY ${VANTREL_NLOHMANN_JSON_INCLUDE}/nlohmann
     DESTINATION ${CMAKE_BINARY_DIR}/cross-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/cross-include)


# PCRE2 built from the sources of Debian's pcre2 package, which scripts/windows-test.sh fetches
# with apt (checked against Debian's signed index). Its code is not held to the program's
# warning flags; only the 8-bit library with its JIT is built.
set(VANTREL_PCRE2_SOURCE_DIR "" CACHE PATH "PCRE2's sources (Debian's pcre2 source package)")
if(NOT EXISTS "${VANTREL_PCRE2_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "VANTREL_PCRE2_SOURCE_DIR must name PCRE2's sources: "
                      "scripts/windows-test.sh fetches them")
endif()
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/pcre2 ${CMAKE_BINARY_DIR}/pcre2-wrapper)

# SQLite built from the sources of Debian's sqlite3 package, in the one-file form
# scripts/windows-test.sh makes of them (sqlite3.c and sqlite3.h in one folder).
set(VANTREL_SQLITE3_SOURCE_DIR "" CACHE PATH "SQLite's sqlite3.c and sqlite3.h (Debian's sources)")
if(NOT EXISTS "${VANTREL_SQLITE3_SOURCE_DIR}/sqlite3.c")
  message(FATAL_ERROR "VANTREL_SQLITE3_SOURCE_DIR must name SQLite's sqlite3.c: "
                      "scripts/windows-test.sh makes it")
endif()
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/sqlite3 ${CMAKE_BINARY_DIR}/sqlite3-wrapper)
