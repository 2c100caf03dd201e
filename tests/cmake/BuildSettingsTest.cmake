# Configures tests/cmake/settings_project with one settings file a case: a key of the right form
# generates the header, and every other form stops configure with a message that names the fault
# and never prints the key. Run by CTest: cmake -DGYROLUME_ROOT=... -DWORK_DIR=... -P this file.
cmake_minimum_required(VERSION 3.25)
set(_good "SERVER_BASE_URL=http://127.0.0.1:8642/\n")
set(_cases
  "right form|f89a3c3e12104b89549755ff68ff87cd|"
  "upper case|F89A3C3E12104B89549755FF68FF87CD|"
  "one short|f89a3c3e12104b89549755ff68ff87c|must be 32 hexadecimal characters (it has 31 characters)"
  "one long|f89a3c3e12104b89549755ff68ff87cd0|must be 32 hexadecimal characters (it has 33 characters)"
  "not hexadecimal|g89a3c3e12104b89549755ff68ff87cd|a character other than 0-9"
  "words|gyrolume-dev-key-7f3e91|a character other than 0-9"
  "empty||(it has 0 characters)"
  "missing|-|has no API_KEY")
set(_failures 0)
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _fields "${_case}")
  list(GET _fields 0 _name)
  list(GET _fields 1 _key)
  list(GET _fields 2 _expected)
  set(_dir "${WORK_DIR}/${_name}")
  file(REMOVE_RECURSE "${_dir}")
  if(_key STREQUAL "-")
    file(WRITE "${_dir}/settings.ini" "${_good}")
  else()
    file(WRITE "${_dir}/settings.ini" "# a comment\n${_good}API_KEY=${_key}\n")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${GYROLUME_ROOT}/tests/cmake/settings_project -B ${_dir}/build
            -DGYROLUME_ROOT=${GYROLUME_ROOT} -DGYROLUME_SETTINGS_FILE=${_dir}/settings.ini
    RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  set(_header "${_dir}/build/generated/BuildSettings.h")
  if(_expected STREQUAL "")
    file(STRINGS "${_header}" _defined REGEX "GYROLUME_SETTING_API_KEY \"${_key}\"")
    if(NOT _status EQUAL 0 OR NOT _defined)
      message(SEND_ERROR "${_name}: configure should pass and define the key (status ${_status}):\n${_err}")
      math(EXPR _failures "${_failures} + 1")
    endif()
  else()
    # CMake wraps its messages: compare with every run of blanks and line breaks made one space.
    string(REGEX REPLACE "[ \t\n]+" " " _flat "${_err}")
    string(FIND "${_flat}" "${_expected}" _at)
    if(NOT _key STREQUAL "" AND NOT _key STREQUAL "-")
      string(FIND "${_out}${_err}" "${_key}" _printed)
    else()
      set(_printed -1)
    endif()
    if(_status EQUAL 0 OR _at EQUAL -1 OR NOT _printed EQUAL -1 OR EXISTS "${_header}")
      message(SEND_ERROR "${_name}: configure should stop with \"${_expected}\" and not print the key "
                         "(status ${_status}):\n${_err}")
      math(EXPR _failures "${_failures} + 1")
    endif()
  endif()
endforeach()
if(_failures GREATER 0)
  message(FATAL_ERROR "${_failures} settings case(s) failed")
endif()
