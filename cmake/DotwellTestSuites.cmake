# Registers a test program's tests with CTest as one test per test suite: the program runs once
# for each suite (`--gtest_filter=Suite.*`) instead of once for each test. A process's start and
# its end (the leak checker's scan under the sanitizers) cost more than most tests, so this is
# where most of the test phase's time went.
#
# What one process per test gave is kept: a failure or a crash names its test in the output (the
# program's own per-test time limit names a test that hangs, see TestProcess.cpp), and a crash
# spares the other suites. The suites are listed when CTest runs (like gtest_discover_tests'
# PRE_TEST mode), so a rebuilt program is listed again.
#
# This file is included twice: at configure time by the build (it defines
# dotwell_register_suites) and at test time by CTest (through the include file it writes, which
# calls _dotwell_list_suites).

set(_DOTWELL_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# The time a whole suite may take before CTest stops it, on top of each test's own limit: a test
# that hangs is stopped by the program itself, so this only catches a hang outside any test (at
# start-up or at exit).
set(DOTWELL_SUITE_TIMEOUT_BASE 300)
set(DOTWELL_SUITE_TIMEOUT_PER_TEST 30)

function(dotwell_register_suites target)
  cmake_parse_arguments(A "" "" "ENVIRONMENT" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(include_file ${base}_suites_include.cmake)
  set(tests_file ${base}_suites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"if(EXISTS [==[$<TARGET_FILE:${target}>]==])
  if(NOT EXISTS [==[${tests_file}]==] OR
     NOT [==[${tests_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR
     NOT [==[${tests_file}]==] IS_NEWER_THAN [==[${_DOTWELL_TEST_SUITES_SCRIPT}]==])
    include([==[${_DOTWELL_TEST_SUITES_SCRIPT}]==])
    _dotwell_list_suites([==[$<TARGET_FILE:${target}>]==] [==[${tests_file}]==] [==[${A_ENVIRONMENT}]==])
  endif()
  include([==[${tests_file}]==])
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Runs at test time: lists the program's tests and writes one add_test per suite.
function(_dotwell_list_suites program tests_file environment)
  execute_process(COMMAND ${program} --gtest_list_tests
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "listing the tests of ${program} failed (${result}):\n${listing}\n${errors}")
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "-")
  foreach(line IN LISTS lines)
    # "Suite." (a typed suite adds "  # TypeParam = ..."), then its tests indented by two spaces.
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(NOT suite MATCHES "^DISABLED_")
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
      endif()
    elseif(line MATCHES "^  [^ ]" AND NOT line MATCHES "^  DISABLED_" AND DEFINED count_${suite})
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endforeach()
  get_filename_component(name ${program} NAME)
  set(content "")
  foreach(suite IN LISTS suites)
    if(count_${suite} EQUAL 0)
      continue()
    endif()
    math(EXPR timeout "${DOTWELL_SUITE_TIMEOUT_BASE} + ${DOTWELL_SUITE_TIMEOUT_PER_TEST} * ${count_${suite}}")
    string(APPEND content
      "add_test([==[${suite}]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES TIMEOUT ${timeout} LABELS [==[${name}]==]"
      " ENVIRONMENT [==[${environment}]==])\n")
  endforeach()
  file(WRITE ${tests_file} "${content}")
endfunction()
