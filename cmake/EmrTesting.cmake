# The test and benchmark programs are linked without their debug information unless asked for: with
# it, the programs of one build take some ten gigabytes.
option(EMR_TEST_DEBUGINFO "Keep the debug information in test and benchmark programs" OFF)
function(emr_strip_debug target)
  if(NOT EMR_TEST_DEBUGINFO AND NOT MSVC)
    target_link_options(${target} PRIVATE -Wl,--strip-debug)
  endif()
endfunction()

# emr_add_test(NAME name SOURCES a.cpp ... LIBS lib ...)
# A Qt Test executable run headless by CTest.
function(emr_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  emr_strip_debug(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;EMR_PROGRAM_DIR=${EMR_PROGRAM_DIR}"
    TIMEOUT 600)
endfunction()

# emr_add_bench(NAME name SOURCES ... LIBS ...): a benchmark program run by scripts/bench.sh.
function(emr_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  emr_strip_debug(${B_NAME})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS})
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# emr_add_fuzz(NAME name SOURCES ... LIBS ...): a libFuzzer target run by scripts/fuzz.sh.
function(emr_add_fuzz)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# emr_add_area_folders(): adds every sub-folder of the current folder that has a CMakeLists.txt,
# one area each (tests, benchmarks and fuzz targets are kept per area).
function(emr_add_area_folders)
  file(GLOB area_lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT area_lists)
  foreach(area_list IN LISTS area_lists)
    get_filename_component(area ${area_list} DIRECTORY)
    add_subdirectory(${area})
  endforeach()
endfunction()
