# nv_driver_exports(<module target> <list file>)
# The module exports exactly the functions of the list file (one name a line: the column of its
# deliverable in the table of driver exports). A version script hides everything else, the
# instantiations of the standard library included, and a unit test compares `nm -D` of the built
# module with the list, so a missing or misnamed export fails the tests.
function(nv_driver_exports target list)
  file(STRINGS ${list} names)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})  # the map follows the list
  list(JOIN names ";\n    " globals)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports.map)
  file(WRITE ${script} "{\n  global:\n    ${globals};\n  local: *;\n};\n")
  target_link_options(${target} PRIVATE -Wl,--version-script=${script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script} ${list})
  if(ENABLE_FUZZING)
    return()
  endif()
  add_test(NAME exports_${target}
    COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:${target}> -DEXPECTED=${list}
            -P ${NV_EXPORTS_SCRIPT})
  set_tests_properties(exports_${target} PROPERTIES LABELS unit)
endfunction()
set(NV_EXPORTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CheckExports.cmake CACHE INTERNAL "")
