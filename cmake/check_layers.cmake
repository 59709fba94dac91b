# cmake -DSOURCE_DIR=... -DLAYERS="numbers;raster;..." -P check_layers.cmake
# Fails when an include runs against the layers. Every file under src/, at any depth, is held to
# the rules of the folder it lies in:
#   src/core/<layer>  itself and the core layers listed before it; no Qt
#   src/io            the core and itself; no Qt
#   src/app           the core, io and itself; Qt
#   src/tools         the core, io and itself; no Qt
# tests/, bench/ and fuzz/ may use anything. An include is read in any spelling: "…" or <…>,
# blanks around the #, and a quoted path relative to the including file ("../recipe/x.h").
set(header_pattern "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")

# The part of src/ a path under src/ belongs to: core/<layer>, io, app or tools; "" for none.
function(layer_of path out)
  if(path MATCHES "^core/([^/]+)/")
    set(${out} "core/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^core/")
    set(${out} "core/" PARENT_SCOPE)
  elseif(path MATCHES "^(io|app|tools)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Whether code of layer `user` may include a header of layer `used` (either as layer_of gives).
function(may_use user used out)
  set(allowed FALSE)
  if(used STREQUAL user)
    set(allowed TRUE)
  elseif(user MATCHES "^core/(.+)$")
    list(FIND LAYERS "${CMAKE_MATCH_1}" at)
    if(used MATCHES "^core/(.+)$")
      list(FIND LAYERS "${CMAKE_MATCH_1}" below)
      if(at GREATER -1 AND below GREATER -1 AND below LESS at)
        set(allowed TRUE)
      endif()
    endif()
  elseif(used MATCHES "^core/" OR used STREQUAL "io")
    # io, app and tools: the whole core, and io.
    set(allowed TRUE)
  endif()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

set(faults "")
file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.hpp ${SOURCE_DIR}/src/*.cpp)
foreach(file IN LISTS files)
  file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
  string(REGEX REPLACE "^src/" "" inside "${name}")
  layer_of("${inside}" user)
  if(user STREQUAL "")
    continue()
  endif()
  get_filename_component(folder "${inside}" DIRECTORY)
  file(STRINGS ${file} includes REGEX "${header_pattern}")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "${header_pattern}" ignored "${line}")
    set(quote "${CMAKE_MATCH_1}")
    set(header "${CMAKE_MATCH_2}")
    if(header MATCHES "^Q[A-Za-z0-9_]*(/|$)")
      # <QString>, <QtCore/QFile>, <QtWidgets>: only the shell links Qt.
      if(NOT user STREQUAL "app")
        string(APPEND faults "  ${name}: ${line} (Qt)\n")
      endif()
      continue()
    endif()
    set(used "")
    if(quote STREQUAL "\"" AND header MATCHES "^\\.\\.?/")
      # Relative to the including file: normalised within src/.
      cmake_path(SET resolved NORMALIZE "${folder}/${header}")
      layer_of("${resolved}" used)
    else()
      layer_of("${header}" used)
    endif()
    if(used STREQUAL "")
      continue()
    endif()
    may_use("${user}" "${used}" allowed)
    if(NOT allowed)
      string(APPEND faults "  ${name}: ${line} (${user} uses ${used})\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "includes that run against the layers (core: ${LAYERS}; then io; then app and tools):\n${faults}")
endif()
