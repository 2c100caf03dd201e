# Reads settings.ini (KEY=VALUE lines, # comments) into the generated header BuildSettings.h,
# so that no key, id or address of the build is written in source code. Values are strings,
# except SHOW_LOG: true or false, written as a bool, true when the file does not say. A setting
# that has a fixed form (the server's API key: 32 hexadecimal characters) is checked here, and
# configure stops with the reason when it does not have that form.
set(GYROLUME_SETTINGS_FILE "${CMAKE_SOURCE_DIR}/settings.ini" CACHE FILEPATH "Build settings file")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${GYROLUME_SETTINGS_FILE}")

file(STRINGS "${GYROLUME_SETTINGS_FILE}" _lines)
set(_defines "")
unset(_api_key)
unset(_api_key_fault)
set(_show_log "true")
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
  if(_key STREQUAL "API_KEY")
    set(_api_key "${_value}")
  elseif(_key STREQUAL "SHOW_LOG")
    if(NOT _value MATCHES "^(true|false)$")
      message(FATAL_ERROR "settings: SHOW_LOG must be true or false, not \"${_value}\"")
    endif()
    set(_show_log "${_value}")
    continue()
  endif()
  string(REPLACE "\\" "\\\\" _value "${_value}")
  string(REPLACE "\"" "\\\"" _value "${_value}")
  string(APPEND _defines "#define GYROLUME_SETTING_${_key} \"${_value}\"\n")
endforeach()
string(APPEND _defines "#define GYROLUME_SETTING_SHOW_LOG ${_show_log}\n")

# The key itself is never printed: configure logs are kept and shared.
if(NOT DEFINED _api_key)
  message(FATAL_ERROR "settings: ${GYROLUME_SETTINGS_FILE} has no API_KEY (32 hexadecimal characters)")
endif()
string(LENGTH "${_api_key}" _api_key_length)
if(NOT _api_key MATCHES "^[0-9a-fA-F]*$")
  set(_api_key_fault "it holds a character other than 0-9, a-f and A-F")
elseif(NOT _api_key_length EQUAL 32)
  set(_api_key_fault "it has ${_api_key_length} characters")
endif()
if(DEFINED _api_key_fault)
  message(FATAL_ERROR "settings: API_KEY in ${GYROLUME_SETTINGS_FILE} must be 32 hexadecimal characters "
                      "(${_api_key_fault})")
endif()

set(GYROLUME_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
file(CONFIGURE OUTPUT "${GYROLUME_GENERATED_DIR}/BuildSettings.h"
     CONTENT "// Generated from settings.ini by cmake/BuildSettings.cmake; do not edit.\n#pragma once\n${_defines}")
