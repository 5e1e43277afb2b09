# Refuses an include that runs upward through the libraries. Run as a script:
#   cmake -DROOT=<source dir> -DFOLDERS=<folders of the library> -DALLOWED=<folders it may include>
#         -DSTAMP=<file touched on success> -P CheckLayers.cmake
# Every '#include "core/x/..."' or '#include "ui/x/..."' in the library's sources must name a
# folder of the library itself or of a library below it.
cmake_minimum_required(VERSION 3.25)
foreach(var ROOT FOLDERS ALLOWED STAMP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckLayers.cmake needs -D${var}=...")
  endif()
endforeach()
string(REPLACE "," ";" FOLDERS "${FOLDERS}")
string(REPLACE "," ";" ALLOWED "${ALLOWED}")
list(APPEND ALLOWED ${FOLDERS})

set(failures "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(core|ui)/")
    if(NOT lines)
      continue()
    endif()
    # file(STRINGS) drops the line numbers: find each hit again in the whole file.
    file(STRINGS "${source}" all)
    set(number 0)
    foreach(line IN LISTS all)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"((core|ui)/[^/\"]+)/[^\"]*\"")
        set(header_folder "${CMAKE_MATCH_1}")
        if(NOT header_folder IN_LIST ALLOWED)
          string(REGEX MATCH "\"[^\"]+\"" header "${line}")
          file(RELATIVE_PATH shown "${ROOT}" "${source}")
          string(APPEND failures "${shown}:${number} includes ${header} from a higher layer\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Layering broken:\n${failures}")
endif()
file(TOUCH "${STAMP}")
