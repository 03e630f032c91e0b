# Helpers shared by every part of the tree.

# nv_add_test(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <label>] [ENV <k=v>])
# One GoogleTest executable; its cases are discovered at test time and carry the labels
# (unit, db, gui, e2e). Tests run from the build's bin folder so that DataDrv lies beside them.
function(nv_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(ENABLE_FUZZING)
    return()  # the fuzz build makes fuzz targets only
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # gtest_discover_tests writes each list item of a property as a value of its own, so the
  # test root and the one extra variable travel in two single-valued properties.
  list(LENGTH T_ENV env_count)
  if(env_count GREATER 1)
    message(FATAL_ERROR "nv_add_test(${name}): ENV takes one variable")
  endif()
  set(extra_env)
  if(T_ENV)
    string(REGEX REPLACE "^([^=]*)=" "\\1=set:" modification "${T_ENV}")
    set(extra_env ENVIRONMENT_MODIFICATION "${modification}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${NV_BIN_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "NV_TEST_ROOT=${CMAKE_BINARY_DIR}/test-root/${name}" ${extra_env})
endfunction()

# nv_add_driver(<name> SOURCES <files...> [LIBS <targets...>] [OUTPUT_DIR <folder>])
# A data driver: a shared object named after its deliverable, without the lib prefix, in bin/DataDrv
# (installed there too). With OUTPUT_DIR, a module for tests in that folder, not installed.
function(nv_add_driver name)
  cmake_parse_arguments(D "" "OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${D_SOURCES})
  if(NOT D_OUTPUT_DIR)  # a driver of the programs, installed with them; else a module for tests
    set(D_OUTPUT_DIR ${NV_BIN_DIR}/DataDrv)
    install(TARGETS ${name} LIBRARY DESTINATION bin/DataDrv)
  endif()
  target_link_libraries(${name} PRIVATE ${D_LIBS})
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic)
  if(NOT ENABLE_FUZZING)  # clang leaves the sanitizer runtime to the program
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${D_OUTPUT_DIR})
endfunction()

# The fuzz build makes only the target "fuzzers" and what they link.
if(ENABLE_FUZZING)
  add_custom_target(fuzzers)
endif()

# nv_add_fuzzer(<name> SOURCES <files...> [LIBS <targets...>] [CORPUS <folder>])
# A libFuzzer target, built only with ENABLE_FUZZING under clang; CTest runs it briefly (label fuzz),
# starting from the seeds of the CORPUS folder when given (new inputs go to the build tree).
function(nv_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT ENABLE_FUZZING)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_dependencies(fuzzers ${name})
  set(corpus)
  if(F_CORPUS)
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus ${F_CORPUS})
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  endif()
  add_test(NAME ${name} COMMAND ${name} -max_total_time=20 -rss_limit_mb=1024 ${corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/NvExports.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/NvConformance.cmake)
