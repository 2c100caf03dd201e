# The browser build (emcmake cmake): the C libraries come from GYROLUME_WEB_DEPS, the prefix that
# tools/web/deps builds from Debian's source packages, and the header-only ones are linked into
# its include folder. Included by the top-level CMakeLists.txt when EMSCRIPTEN is set.
set(GYROLUME_WEB_DEPS "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "Prefix of the libraries built for wasm")
if(NOT EXISTS "${GYROLUME_WEB_DEPS}/lib/pkgconfig/sdl2.pc")
  message(FATAL_ERROR "web: no libraries in ${GYROLUME_WEB_DEPS}: run tools/web/deps first")
endif()

# pkg-config reads the prefix's .pc files only, and the toolchain's find root takes the prefix in,
# so that the libraries' absolute paths are searched as they stand.
set(ENV{PKG_CONFIG_LIBDIR} "${GYROLUME_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH "${GYROLUME_WEB_DEPS}")

# rapidjson and CLI11 are header-only: the prefix's include folder holds them.
set(RapidJSON_INCLUDE_DIRS "${GYROLUME_WEB_DEPS}/include")
set(_web_packages "${CMAKE_BINARY_DIR}/web-packages")
file(WRITE "${_web_packages}/RapidJSONConfig.cmake" "set(RapidJSON_INCLUDE_DIRS \"${GYROLUME_WEB_DEPS}/include\")\n")
file(WRITE "${_web_packages}/CLI11Config.cmake"
     "if(NOT TARGET CLI11::CLI11)\n  add_library(CLI11::CLI11 INTERFACE IMPORTED)\n"
     "  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${GYROLUME_WEB_DEPS}/include\")\n"
     "endif()\n")
set(RapidJSON_DIR "${_web_packages}" CACHE PATH "" FORCE)
set(CLI11_DIR "${_web_packages}" CACHE PATH "" FORCE)

# Exceptions are caught as on the desktop. The compiler's built-in SDL 1 headers stay out of the
# way of the SDL2 ones.
add_compile_options(-fexceptions -sUSE_SDL=0)
add_link_options(-fexceptions)
