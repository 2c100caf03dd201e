# Writes the page into SITE from the build's outputs in OUT: each file copied under a name that
# carries the first 12 hexadecimal digits of its SHA-256 (gyrolume.HASH.js, resources.HASH.data),
# index.html with the maps of those names and of the files' sizes, and the page's icon. Files of
# earlier builds are removed.
#   cmake -DOUT=DIR -DSITE=DIR -DPAGE=index.html -DICON=icon.png -P MakeSite.cmake
file(MAKE_DIRECTORY "${SITE}")
file(GLOB _old "${SITE}/gyrolume.*" "${SITE}/resources.*")
if(_old)
  file(REMOVE ${_old})
endif()

set(_map "")
set(_sizes "")
foreach(_name gyrolume.js gyrolume.wasm resources.data resources.js)
  file(SHA256 "${OUT}/${_name}" _hash)
  string(SUBSTRING "${_hash}" 0 12 _short)
  string(REGEX REPLACE "^([a-z]+)\\." "\\1.${_short}." _hashed "${_name}")
  file(COPY_FILE "${OUT}/${_name}" "${SITE}/${_hashed}")
  file(SIZE "${OUT}/${_name}" _size)
  string(APPEND _map "\"${_name}\": \"${_hashed}\", ")
  string(APPEND _sizes "\"${_name}\": ${_size}, ")
endforeach()
string(REGEX REPLACE ", $" "" _map "${_map}")
string(REGEX REPLACE ", $" "" _sizes "${_sizes}")

file(READ "${PAGE}" _page)
string(REPLACE "GYROLUME_FILES" "{${_map}}" _page "${_page}")
string(REPLACE "GYROLUME_SIZES" "{${_sizes}}" _page "${_page}")
file(WRITE "${SITE}/index.html.tmp" "${_page}")
file(RENAME "${SITE}/index.html.tmp" "${SITE}/index.html")
file(COPY_FILE "${ICON}" "${SITE}/icon.png" ONLY_IF_DIFFERENT)
