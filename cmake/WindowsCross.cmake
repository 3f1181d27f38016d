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
