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
  # GoogleTest's header took half the compile time of a test file: it is read
  # once for the whole program.
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
  set(properties)
  if(ARG_ENVIRONMENT)
    set(properties PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(SANITIZE OR FUZZ)
    # A sanitized program takes longer to start than most of its tests take
    # to run: here the tests of each suite run in one process, as the test
    # <prefix>.<suite>, listed when the program is built.
    set(suites ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D PREFIX=${prefix}
              -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} "-D ENVIRONMENT=${ARG_ENVIRONMENT}"
              -D OUTPUT=${suites} -P ${PROJECT_SOURCE_DIR}/cmake/SuiteTests.cmake
      VERBATIM)
    set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
    file(WRITE ${include}
      "if(EXISTS [==[${suites}]==])\n  include([==[${suites}]==])\n"
      "else()\n  add_test(${prefix}.${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
  else()
    gtest_discover_tests(${target}
      TEST_PREFIX "${prefix}."
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      ${properties})
  endif()
endfunction()
