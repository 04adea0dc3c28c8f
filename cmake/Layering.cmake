# Each library of src/ may use only the libraries built before it. Two checks hold that:
# tavrin_check_link_order() refuses, when CMake runs, a target that links a library of a later
# folder; tavrin_add_include_check() fails the build when a file includes a header of a later
# folder, before anything of src/ compiles.

# tavrin_check_link_order(<folder>...): the folders of src/ in build order, lowest first.
function(tavrin_check_link_order)
  set(index 0)
  foreach(folder IN LISTS ARGN)
    get_directory_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      set(layer_of_${target} ${index})
      set(folder_of_${target} ${folder})
    endforeach()
    math(EXPR index "${index} + 1")
  endforeach()
  set(index 0)
  foreach(folder IN LISTS ARGN)
    get_directory_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(linked ${target} LINK_LIBRARIES)
      foreach(library IN LISTS linked)
        if(DEFINED layer_of_${library} AND layer_of_${library} GREATER index)
          message(FATAL_ERROR "${target} (src/${folder}) links ${library} of src/${folder_of_${library}}, "
                              "which is built after it")
        endif()
      endforeach()
    endforeach()
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()

# tavrin_add_include_check(<folder>...): the same order, checked by scripts/check-layering
# whenever a file of src/ changes.
function(tavrin_add_include_check)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*)
  set(stamp ${CMAKE_BINARY_DIR}/layering.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-layering ${PROJECT_SOURCE_DIR}/src ${ARGN}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/scripts/check-layering
    COMMENT "Checking that no library includes a header of a later one"
    VERBATIM)
  add_custom_target(layering ALL DEPENDS ${stamp})
  foreach(folder IN LISTS ARGN)
    get_directory_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      add_dependencies(${target} layering)
    endforeach()
  endforeach()
endfunction()
