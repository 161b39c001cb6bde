# Included by ctest (see TvoTestSuites.cmake) with tvo_program, tvo_found,
# tvo_target, tvo_timeout, tvo_environment, tvo_environment_modification,
# tvo_working_dir and tvo_launcher set: lists the program's tests and writes
# one add_test per suite into tvo_found, each run through tvo_launcher (a
# temporary folder of its own).
foreach(assignment IN LISTS tvo_environment)
  if(assignment MATCHES "^([^=]+)=(.*)$")
    set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
  endif()
endforeach()
execute_process(
  COMMAND "${tvo_program}" --gtest_list_tests
  WORKING_DIRECTORY "${tvo_working_dir}"
  TIMEOUT 300
  RESULT_VARIABLE listed
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors)
if(NOT listed EQUAL 0)
  # A test that fails names the program rather than ctest stopping.
  message(WARNING "${tvo_program} --gtest_list_tests: ${listed}\n${listing_errors}")
  file(WRITE "${tvo_found}"
    "add_test([==[${tvo_target}_NOT_LISTED]==] [==[${tvo_program}]==] --gtest_list_tests)\n")
  return()
endif()

# Lines "Suite." (maybe "  # TypeParam = ...") open a suite; indented lines are
# its tests.  Brackets and semicolons must not reach list handling.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "[" "(" listing "${listing}")
string(REPLACE "]" ")" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
set(all_tests 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(suite AND line MATCHES "^  ([^ ]+)")
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
      math(EXPR count_${suite} "${count_${suite}} + 1")
      math(EXPR all_tests "${all_tests} + 1")
    endif()
  endif()
endforeach()

set(modification "")
if(tvo_environment_modification)
  set(modification " ENVIRONMENT_MODIFICATION [==[${tvo_environment_modification}]==]")
endif()
set(out "# ${tvo_program}: ${all_tests} tests\n")
foreach(suite IN LISTS suites)
  if(count_${suite} EQUAL 0)
    continue()
  endif()
  string(APPEND out
    "add_test([==[${suite}]==] sh [==[${tvo_launcher}]==] [==[${tvo_program}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES"
    " WORKING_DIRECTORY [==[${tvo_working_dir}]==] TIMEOUT ${tvo_timeout}"
    " LABELS [==[${tvo_target}]==] ENVIRONMENT [==[${tvo_environment}]==]${modification})\n")
endforeach()
file(WRITE "${tvo_found}" "${out}")
