# Runs the include scan on a small tree of its own: a downward include passes, an upward one (and
# one to a folder of no lower layer) fails with the file, the line and the header.
#   cmake -DSCRIPT=<CheckLayers.cmake> -DWORK=<scratch folder> -P CheckLayersTest.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/core/common/Texto.h" "#pragma once\n#include <QString>\n")
file(WRITE "${WORK}/core/data/Frame.h" "#pragma once\n#include \"core/common/Texto.h\"\n#include \"core/data/Other.h\"\n")
file(WRITE "${WORK}/core/data/Other.h" "#pragma once\n")
file(WRITE "${WORK}/core/works/Obra.h" "#pragma once\n#include \"core/data/Frame.h\"\n")

function(scan folders allowed result_var output_var)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} "-DFOLDERS=${folders}" "-DALLOWED=${allowed}"
            -DSTAMP=${WORK}/stamp -P ${SCRIPT}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_pass text)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${text}:\n${output}")
  endif()
endfunction()

function(expect_refusal message_part text)
  if(result EQUAL 0)
    message(FATAL_ERROR "${text}")
  endif()
  string(FIND "${output}" "${message_part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the refusal does not say '${message_part}':\n${output}")
  endif()
endfunction()

# Downward only: passes and leaves its stamp.
scan("core/data" "core/common" result output)
expect_pass("a downward include was refused")
if(NOT EXISTS "${WORK}/stamp")
  message(FATAL_ERROR "no stamp after a passing scan")
endif()

# The same library through two folders, both listed: passes.
scan("core/data,core/works" "core/common" result output)
expect_pass("an include within one library was refused")

# An include from the layer above fails, naming file, line and header.
file(REMOVE "${WORK}/stamp")
file(APPEND "${WORK}/core/data/Other.h" "// the record\n#include \"core/works/Obra.h\"\n")
scan("core/data" "core/common" result output)
expect_refusal("core/data/Other.h:3 includes \"core/works/Obra.h\" from a higher layer"
               "an upward include passed")
if(EXISTS "${WORK}/stamp")
  message(FATAL_ERROR "a failing scan left its stamp")
endif()

# The lowest layer may include nothing of the others.
file(APPEND "${WORK}/core/common/Texto.h" "#include \"core/data/Frame.h\"\n")
scan("core/common" "" result output)
expect_refusal("core/common/Texto.h:3 includes \"core/data/Frame.h\" from a higher layer"
               "the lowest layer included a higher one")

# ui sources are scanned too.
file(WRITE "${WORK}/ui/common/Grid.h" "#pragma once\n#include \"ui/app/Main.h\"\n")
scan("ui/common" "core/common,core/data" result output)
expect_refusal("ui/common/Grid.h:2 includes \"ui/app/Main.h\" from a higher layer"
               "an upward ui include passed")
message(STATUS "layer check: all cases passed")
