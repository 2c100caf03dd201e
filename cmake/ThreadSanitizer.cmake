# GYROLUME_TSAN: everything compiled and linked with ThreadSanitizer, for ./test --tsan (its own
# tree, build-tsan), which runs the tests of the threaded parts (CTest label threads) in it. The
# two sanitizers' runtimes exclude each other, so it cannot be combined with GYROLUME_SANITIZE.
option(GYROLUME_TSAN "Build with ThreadSanitizer" OFF)
if(GYROLUME_TSAN)
  if(GYROLUME_SANITIZE)
    message(FATAL_ERROR "GYROLUME_TSAN and GYROLUME_SANITIZE cannot both be on: ThreadSanitizer and "
                        "AddressSanitizer do not run in one process")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
