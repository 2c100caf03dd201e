# Every CTest test carries one of the labels unit, e2e or faults, and the label slow besides when it
# takes seconds of wall time; ./test --quick runs the unit label, ./test checks that no test goes
# without one of the three.
#   unit    in-process tests of the engine, the game, the host and the services; quick
#   e2e     the built programs run as a player or a peer would (binary, window, server, install)
#   faults  the built game under kills, full disks, failing servers, no sound device
#   slow    more than a few seconds each (wall-clock waits, load, repeated kills)
#
# gyrolume_discover_tests(TARGET LABELS [FILTER gtest-filter] [SLOW patterns] [PROPERTIES ...])
# Discovers the GoogleTest cases of TARGET that FILTER selects (default all) and labels them LABELS;
# those matching SLOW (gtest patterns joined by ':', within FILTER) get the label slow too.
# PROPERTIES (single values) are set on every one of them.
include(GoogleTest)

function(gyrolume_discover_tests target labels)
  cmake_parse_arguments(arg "" "FILTER;SLOW" "PROPERTIES" ${ARGN})
  if(NOT arg_FILTER)
    set(arg_FILTER "*")
  endif()
  set(properties "")
  if(arg_PROPERTIES)
    set(properties PROPERTIES ${arg_PROPERTIES})
  endif()
  if(arg_SLOW)
    # A gtest filter is POSITIVE[-NEGATIVE]; the slow cases join the negative part.
    if(arg_FILTER MATCHES "-")
      set(quick "${arg_FILTER}:${arg_SLOW}")
    else()
      set(quick "${arg_FILTER}-${arg_SLOW}")
    endif()
    gyrolume_discover_labelled(${target} "${quick}" "${labels}" ${properties})
    gyrolume_discover_labelled(${target} "${arg_SLOW}" "${labels};slow" ${properties})
  else()
    gyrolume_discover_labelled(${target} "${arg_FILTER}" "${labels}" ${properties})
  endif()
endfunction()

# gtest_discover_tests flattens a list handed to PROPERTIES, so the labels are set by a script of
# our own that CTest includes after the discovered tests, on the list of names they define.
function(gyrolume_discover_labelled target filter labels)
  get_property(count DIRECTORY PROPERTY GYROLUME_DISCOVER_COUNT)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(DIRECTORY PROPERTY GYROLUME_DISCOVER_COUNT ${count})
  set(list_name "gyrolume_${target}_${count}")
  gtest_discover_tests(${target} TEST_FILTER "${filter}" TEST_LIST ${list_name} DISCOVERY_TIMEOUT 60 ${ARGN})
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${list_name}_labels.cmake")
  file(WRITE "${script}" "if(${list_name})\n  set_tests_properties(\${${list_name}} PROPERTIES LABELS \"${labels}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
