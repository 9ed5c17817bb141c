# Run after a test program is built, in script mode:
#   cmake -D PROGRAM=… -D PREFIX=… -D WORKING_DIRECTORY=… -D ENVIRONMENT=… -D OUTPUT=… -P SuiteTests.cmake
# Writes to OUTPUT one CTest test per GoogleTest suite of PROGRAM, named
# <PREFIX>.<suite>, which runs the suite's tests in one process.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests ended with ${result}:\n${errors}")
endif()

set(tests "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suites begin in the first column and end with a full stop; their tests are indented.
  if(line MATCHES "^([^ ]+)\\.( |$)")
    set(name "${PREFIX}.${CMAKE_MATCH_1}")
    string(APPEND tests "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${CMAKE_MATCH_1}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==])\n")
    if(ENVIRONMENT)
      string(APPEND tests "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
    endif()
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${tests}")
