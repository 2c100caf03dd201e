# Every CTest test carries one of the labels unit, e2e or faults, and the label slow besides when it
# takes seconds of wall time; ./test --quick runs the unit label, ./test checks that no test goes
# without one of the three.
#   unit    in-process tests of the engine, the game, the host and the services; quick
#   e2e     the built programs run as a player or a peer would (binary, window, server, install)
#   faults  the built game under kills, full disks, failing servers, no sound device
#   slow    more than a few seconds each (wall-clock waits, load, repeated kills)
# and the label threads besides on the tests of the parts that run threads of their own (the HTTP
# client, picture preloading, the sound device's opening and probe, the server), which ./test --tsan
# runs under ThreadSanitizer; the target threads_tests builds every program that has them.
#
# gyrolume_discover_tests(TARGET LABELS [FILTER gtest-filter] [SLOW patterns] [THREADS gtest-filter]
#                         [PROPERTIES ...])
# Discovers the GoogleTest cases of TARGET that FILTER selects (default all) and labels them LABELS;
# those matching SLOW (gtest patterns joined by ':', within FILTER) get the label slow too, those
# that THREADS selects the label threads. PROPERTIES (single values) are set on every one of them.
include(GoogleTest)

if(NOT TARGET threads_tests)
  add_custom_target(threads_tests)
endif()

function(gyrolume_discover_tests target labels)
  cmake_parse_arguments(arg "" "FILTER;SLOW;THREADS" "PROPERTIES" ${ARGN})
  if(NOT arg_FILTER)
    set(arg_FILTER "*")
  endif()
  set(threads "")
  if(arg_THREADS)
    add_dependencies(threads_tests ${target})
    gyrolume_gtest_condition("${arg_THREADS}" threads)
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
    gyrolume_discover_labelled(${target} "${quick}" "${labels}" "${threads}" ${properties})
    gyrolume_discover_labelled(${target} "${arg_SLOW}" "${labels};slow" "${threads}" ${properties})
  else()
    gyrolume_discover_labelled(${target} "${arg_FILTER}" "${labels}" "${threads}" ${properties})
  endif()
endfunction()

# gtest_discover_tests flattens a list handed to PROPERTIES, so the labels are set by a script of
# our own that CTest includes after the discovered tests, on the list of names they define; the
# names that the condition `threads` holds for (`name` stands for each; none when it is empty) get
# threads too.
function(gyrolume_discover_labelled target filter labels threads)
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
  if(threads)
    file(APPEND "${script}" "foreach(name IN LISTS ${list_name})\n"
                            "  if(${threads})\n"
                            "    set_tests_properties(\"\${name}\" PROPERTIES LABELS \"${labels};threads\")\n"
                            "  endif()\nendforeach()\n")
  endif()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# The if() condition on the variable `name` that holds for the test names a gtest filter selects
# (POSITIVE[-NEGATIVE], each gtest patterns joined by ':'; a test name has no '-').
function(gyrolume_gtest_condition filter out)
  string(REPLACE "-" ";" parts "${filter}")
  list(GET parts 0 positive)
  if(positive STREQUAL "")
    set(positive "*")
  endif()
  gyrolume_gtest_regex("${positive}" regex)
  set(condition "name MATCHES [=[${regex}]=]")
  list(LENGTH parts count)
  if(count GREATER 1)
    list(GET parts 1 negative)
    gyrolume_gtest_regex("${negative}" regex)
    string(APPEND condition " AND NOT name MATCHES [=[${regex}]=]")
  endif()
  set(${out} "${condition}" PARENT_SCOPE)
endfunction()

# The regular expression of the test names that gtest patterns joined by ':' match ('*' any text,
# '?' one character).
function(gyrolume_gtest_regex patterns out)
  string(REGEX REPLACE "([][.+^$(){}|\\])" "\\\\\\1" regex "${patterns}")
  string(REPLACE "*" ".*" regex "${regex}")
  string(REPLACE "?" "." regex "${regex}")
  string(REPLACE ":" "|" regex "${regex}")
  set(${out} "^(${regex})$" PARENT_SCOPE)
endfunction()
