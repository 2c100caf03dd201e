# gyrolume_warnings(TARGET...): the project's warnings, as errors, on its own targets only.
function(gyrolume_warnings)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    # GCC 12 reports a false -Wrestrict on "literal" + std::string&& when it inlines at -O3 (Release).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
  endforeach()
endfunction()
