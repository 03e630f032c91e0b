# nv_add_conformance_test(<name> SOURCES <provider sources...> [LIBS ...] [LABELS ...] [DEPENDS <targets...>])
# A test executable running the driver conformance suite with the instantiations in SOURCES.
# DEPENDS names the driver modules, so that they are built before the test runs.
set(NV_CONFORMANCE_DIR ${CMAKE_SOURCE_DIR}/tests/conformance)
function(nv_add_conformance_test name)
  cmake_parse_arguments(C "" "" "SOURCES;LIBS;LABELS;DEPENDS" ${ARGN})
  nv_add_test(${name}
    SOURCES ${NV_CONFORMANCE_DIR}/DriverConformance.cpp ${C_SOURCES}
    LIBS NvDtMgr nv_testsupport ${CMAKE_DL_LIBS} ${C_LIBS}
    LABELS ${C_LABELS})
  if(TARGET ${name})
    if(C_DEPENDS)
      add_dependencies(${name} ${C_DEPENDS})
    endif()
  endif()
endfunction()
