# Reads settings.ini (KEY=VALUE lines, # comments) into the generated header BuildSettings.h,
# so that no key, id or address of the build is written in source code.
set(GYROLUME_SETTINGS_FILE "${CMAKE_SOURCE_DIR}/settings.ini" CACHE FILEPATH "Build settings file")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${GYROLUME_SETTINGS_FILE}")

file(STRINGS "${GYROLUME_SETTINGS_FILE}" _lines)
set(_defines "")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^[ \t]*#" OR NOT _line MATCHES "=")
    continue()
  endif()
  string(REGEX MATCH "^([A-Z0-9_]+)=(.*)$" _pair "${_line}")
  if(NOT _pair)
    message(FATAL_ERROR "settings: malformed line: ${_line}")
  endif()
  set(_key "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" _value)
  string(REPLACE "\\" "\\\\" _value "${_value}")
  string(REPLACE "\"" "\\\"" _value "${_value}")
  string(APPEND _defines "#define GYROLUME_SETTING_${_key} \"${_value}\"\n")
endforeach()

set(GYROLUME_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
file(CONFIGURE OUTPUT "${GYROLUME_GENERATED_DIR}/BuildSettings.h"
     CONTENT "// Generated from settings.ini by cmake/BuildSettings.cmake; do not edit.\n#pragma once\n${_defines}")
