# add_folder_tests(<target> <ctest prefix> LIBRARIES <libraries> SOURCES <files...>
#                  [ENVIRONMENT <VAR=value...>] [NO_GTEST_MAIN])
# Builds one GoogleTest program for a folder's tests; CTest names start with
# the folder, dots for slashes (orbilab.mathematics.Tolerances.Negligible).
# NO_GTEST_MAIN is for programs that bring their own main (a QApplication).
function(add_folder_tests target prefix)
  cmake_parse_arguments(ARG "NO_GTEST_MAIN" "" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest)
  if(NOT ARG_NO_GTEST_MAIN)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${target} PRIVATE
    TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  # The tests check the libraries, which keep their optimisation; the test
  # programs themselves build a third faster without it, in the sanitizer
  # build too.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O0>)
  set(properties)
  if(ARG_ENVIRONMENT)
    set(properties PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${target}
    TEST_PREFIX "${prefix}."
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ${properties})
endfunction()
