# tvo_add_test_suites(TARGET target [TIMEOUT seconds] [ENVIRONMENT vars...]
#                     [ENVIRONMENT_MODIFICATION changes...])
# Registers one ctest test per GoogleTest suite of TARGET ("TvoGridModelTest"
# runs `target --gtest_filter=TvoGridModelTest.*`), found when ctest starts, as
# gtest_discover_tests' PRE_TEST mode finds single tests.  A process per suite
# instead of per test: starting a test program under the sanitizers (loading
# it, the QApplication, the leak check at its end) costs about as much as the
# median test itself.  The test mains give every test its own registry and
# runtime folder, so the tests of one process stay as apart as before; to run
# one test, give its program --gtest_filter.
set(TVO_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TvoTestSuitesDiscover.cmake)
# Put before a test's command: the test runs with a temporary folder of its
# own, which goes when it ends, or at the next start of a test when a time
# limit killed it.
set(TVO_OWN_TEMPORARY_FOLDER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TvoOwnTemporaryFolder.sh)
set(TVO_OWN_TEMPORARY_FOLDER sh ${TVO_OWN_TEMPORARY_FOLDER_SCRIPT})

function(tvo_add_test_suites target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "ENVIRONMENT;ENVIRONMENT_MODIFICATION" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 1500)
  endif()
  set(found ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  # Run at ctest time: list the suites again whenever the program, or this
  # file (the suites' settings), is newer than the last list.
  set(content [==[
set(tvo_program "@PROGRAM@")
set(tvo_found "@FOUND@")
if(EXISTS "${tvo_program}")
  if(NOT EXISTS "${tvo_found}" OR "${tvo_program}" IS_NEWER_THAN "${tvo_found}"
     OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${tvo_found}")
    set(tvo_target "@TARGET@")
    set(tvo_timeout "@TIMEOUT@")
    set(tvo_environment "@ENVIRONMENT@")
    set(tvo_environment_modification "@ENVIRONMENT_MODIFICATION@")
    set(tvo_working_dir "@WORKDIR@")
    set(tvo_launcher "@LAUNCHER@")
    include("@SCRIPT@")
  endif()
  include("${tvo_found}")
else()
  add_test("@TARGET@_NOT_BUILT" "@TARGET@_NOT_BUILT")
endif()
]==])
  string(REPLACE "@PROGRAM@" "$<TARGET_FILE:${target}>" content "${content}")
  string(REPLACE "@FOUND@" "${found}" content "${content}")
  string(REPLACE "@TARGET@" "${target}" content "${content}")
  string(REPLACE "@TIMEOUT@" "${ARG_TIMEOUT}" content "${content}")
  string(REPLACE "@ENVIRONMENT_MODIFICATION@" "${ARG_ENVIRONMENT_MODIFICATION}" content "${content}")
  string(REPLACE "@ENVIRONMENT@" "${ARG_ENVIRONMENT}" content "${content}")
  string(REPLACE "@WORKDIR@" "${CMAKE_CURRENT_BINARY_DIR}" content "${content}")
  string(REPLACE "@SCRIPT@" "${TVO_TEST_SUITES_SCRIPT}" content "${content}")
  string(REPLACE "@LAUNCHER@" "${TVO_OWN_TEMPORARY_FOLDER_SCRIPT}" content "${content}")
  file(GENERATE OUTPUT ${include_file} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
