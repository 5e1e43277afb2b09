# The libraries are layers, each linked only to the ones below it. krv3_layer() builds one and
# makes its build depend on a scan of its sources, so an include of a header from a layer above
# fails the build with the file and line that holds it.
#
#   krv3_layer(<target> FOLDERS <folders> [BELOW <lower layer targets>] [EXTRA <files>])
#
# Folders are relative to the source root ("core/data"). BELOW names the layers this one links
# to; the folders of those (and of everything below them) are what its sources may include.
set(KRV3_LAYER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake)

function(krv3_layer target)
  cmake_parse_arguments(L "" "" "FOLDERS;BELOW;EXTRA" ${ARGN})
  set(sources "")
  foreach(folder IN LISTS L_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
         ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${found})
  endforeach()

  set(allowed "")
  foreach(lower IN LISTS L_BELOW)
    get_property(lower_folders GLOBAL PROPERTY KRV3_LAYER_FOLDERS_${lower})
    list(APPEND allowed ${lower_folders})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set(reachable ${allowed} ${L_FOLDERS})
  set_property(GLOBAL PROPERTY KRV3_LAYER_FOLDERS_${target} "${reachable}")

  list(JOIN L_FOLDERS "," folders_arg)
  list(JOIN allowed "," allowed_arg)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.layers)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DFOLDERS=${folders_arg}"
            "-DALLOWED=${allowed_arg}" -DSTAMP=${stamp} -P ${KRV3_LAYER_SCRIPT}
    DEPENDS ${sources} ${KRV3_LAYER_SCRIPT}
    COMMENT "Checking the includes of ${target} run only downward"
    VERBATIM)
  add_custom_target(${target}_layers DEPENDS ${stamp})

  add_library(${target} STATIC ${sources} ${L_EXTRA})
  add_dependencies(${target} ${target}_layers)
  target_link_libraries(${target} PUBLIC ${L_BELOW})
endfunction()
