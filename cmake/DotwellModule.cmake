# Helpers so that a module declares its library, tests, benchmarks and fuzzers in a few lines.
#
#   dotwell_library(PlatformCore [SHARED|STATIC|EXECUTABLE] [DIR .] [INCLUDE_ROOT <dir>]
#                   [DEPS <public targets>] [PRIVATE_DEPS <targets>] [NO_PCH | OWN_PCH]
#                   [EXCLUDE <regex>])
#   (EXCLUDE: sources whose path relative to DIR matches are left to another target of the module;
#   OWN_PCH: a precompiled header of the target's own, for a target whose dependencies define
#   macros the shared one was not made with, such as SDL's _REENTRANT)
#   dotwell_tests(PlatformCoreTests [DIR tests] DEPS PlatformCore ...)
#   dotwell_bench(bench_core SOURCES CoreBench.cpp DEPS PlatformCore [NO_PCH])
#   dotwell_fuzz(fuzz_json SOURCES JsonFuzz.cpp DEPS PlatformCore)
#
# Sources are every .cpp below DIR except those in tests/, fuzz/, bench/ and main/ folders, so adding a
# type is adding its file pair. The include root is exported so that users write
# <Module/Type.h>; by default it is the folder above DIR.

# Precompiled headers. Every target of one kind compiles with the same flags, so one precompiled
# header serves them all (REUSE_FROM) instead of one per target: three in the whole build, for
# libraries (-fPIC), programs (-fPIE) and test programs (-fPIE, with GoogleTest), and a fourth for
# the bench programs when they take the test programs' options. Besides the
# standard headers they hold the heavy headers that nearly every file reaches: Asio's executor
# and awaitable (through the Core's executors and tasks) and nlohmann JSON.
set(DOTWELL_COMMON_PCH <string> <vector> <memory> <functional> <chrono> <optional> <map>
    <unordered_map> <mutex> <atomic> <utility> <string_view> <cstdint>
    <asio/any_io_executor.hpp> <asio/awaitable.hpp> <nlohmann/json.hpp> <fmt/core.h>)
set(DOTWELL_TEST_PCH ${DOTWELL_COMMON_PCH} <gtest/gtest.h> <gmock/gmock.h>)

# Options for the test and bench programs' own sources, after the build type's. The ci preset
# compiles them at -O0: they only check, most of their time is the code generation of test bodies
# (a quarter less at -O0), and the libraries under test keep the build type's optimisation. Their
# precompiled headers are made with the same options, as GCC refuses one made under others.
set(DOTWELL_TEST_CODE_OPTIONS "" CACHE STRING "Extra compile options of the test and bench programs' own sources")

# Makes the targets that own the shared precompiled headers. Their link dependencies give them
# the same compile definitions as the targets that reuse them (a header precompiled under other
# macros would be refused).
function(dotwell_precompiled_headers)
  set(stub ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeaderHost.cpp)
  set(deps asio fmt::fmt date::date-tz nlohmann_json::nlohmann_json dotwell_warnings)
  add_library(dotwell_pch_library OBJECT ${stub})
  target_link_libraries(dotwell_pch_library PRIVATE ${deps})
  target_precompile_headers(dotwell_pch_library PRIVATE ${DOTWELL_COMMON_PCH})
  add_executable(dotwell_pch_program ${stub})
  target_link_libraries(dotwell_pch_program PRIVATE ${deps})
  target_precompile_headers(dotwell_pch_program PRIVATE ${DOTWELL_COMMON_PCH})
  set_target_properties(dotwell_pch_library dotwell_pch_program PROPERTIES UNITY_BUILD OFF)
  if(DOTWELL_TESTS)
    add_executable(dotwell_pch_tests ${stub})
    target_link_libraries(dotwell_pch_tests PRIVATE ${deps} GTest::gmock GTest::gtest)
    target_precompile_headers(dotwell_pch_tests PRIVATE ${DOTWELL_TEST_PCH})
    target_compile_options(dotwell_pch_tests PRIVATE ${DOTWELL_TEST_CODE_OPTIONS})
    set_target_properties(dotwell_pch_tests PROPERTIES UNITY_BUILD OFF)
  endif()
  if(DOTWELL_BENCH AND DOTWELL_TEST_CODE_OPTIONS)
    add_executable(dotwell_pch_bench ${stub})
    target_link_libraries(dotwell_pch_bench PRIVATE ${deps})
    target_precompile_headers(dotwell_pch_bench PRIVATE ${DOTWELL_COMMON_PCH})
    target_compile_options(dotwell_pch_bench PRIVATE ${DOTWELL_TEST_CODE_OPTIONS})
    set_target_properties(dotwell_pch_bench PROPERTIES UNITY_BUILD OFF)
  endif()
endfunction()

# Gives a target the shared precompiled header of its kind (library, program or tests).
function(dotwell_use_pch name kind)
  target_precompile_headers(${name} REUSE_FROM dotwell_pch_${kind})
endfunction()

function(_dotwell_collect_sources out dir)
  # Matched relative to the module, so the folders above it may have any names.
  file(GLOB_RECURSE found RELATIVE ${dir} CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  list(FILTER found EXCLUDE REGEX "(^|/)(tests|fuzz|bench|main)/")
  if(ARGC GREATER 2 AND NOT "${ARGV2}" STREQUAL "")
    list(FILTER found EXCLUDE REGEX "${ARGV2}")
  endif()
  list(TRANSFORM found PREPEND ${dir}/)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

include(DotwellTestSuites)

# Compiled into every program (the app, each test program): see the file.
set(DOTWELL_LEAK_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/Platform/Core/main/LeakCheckerSuppressions.cpp)

function(dotwell_library name)
  cmake_parse_arguments(A "SHARED;STATIC;EXECUTABLE;NO_PCH;OWN_PCH" "DIR;INCLUDE_ROOT;EXCLUDE" "DEPS;PRIVATE_DEPS;SOURCES" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  else()
    get_filename_component(A_DIR ${A_DIR} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT A_INCLUDE_ROOT)
    get_filename_component(A_INCLUDE_ROOT ${A_DIR} DIRECTORY)
  endif()
  _dotwell_collect_sources(srcs ${A_DIR} "${A_EXCLUDE}")
  list(APPEND srcs ${A_SOURCES})
  if(NOT srcs AND NOT A_EXECUTABLE)
    # Headers only (so far): an interface library carries the include root and dependencies.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${A_INCLUDE_ROOT})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  if(A_EXECUTABLE)
    add_executable(${name} ${srcs})
    set(scope PRIVATE)
  else()
    if(A_SHARED)
      add_library(${name} SHARED ${srcs})
    else()
      add_library(${name} STATIC ${srcs})
    endif()
    set(scope PUBLIC)
    target_include_directories(${name} PUBLIC ${A_INCLUDE_ROOT})
  endif()
  target_link_libraries(${name} ${scope} ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS} dotwell_warnings)
  if(A_OWN_PCH)
    target_precompile_headers(${name} PRIVATE ${DOTWELL_COMMON_PCH})
  elseif(NOT A_NO_PCH)
    if(A_EXECUTABLE)
      dotwell_use_pch(${name} program)
    else()
      dotwell_use_pch(${name} library)
    endif()
  endif()
endfunction()

function(dotwell_tests name)
  if(NOT DOTWELL_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "DIR" "DEPS;SOURCES" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  else()
    get_filename_component(A_DIR ${A_DIR} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
  if(NOT srcs AND NOT A_SOURCES)
    return()
  endif()
  # TestProcess.cpp: the process-wide settings of every test program (headless GPU, the test
  # folder); LeakCheckerSuppressions.cpp: the leak checker's list of libraries that keep caches
  # until exit, the same in every program.
  add_executable(${name} ${srcs} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/Platform/TestSupport/main/TestProcess.cpp
                 ${DOTWELL_LEAK_SUPPRESSIONS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} PlatformTestSupport GTest::gmock GTest::gtest_main GTest::gtest
                        dotwell_warnings)
  target_include_directories(${name} PRIVATE ${A_DIR})
  target_compile_options(${name} PRIVATE ${DOTWELL_TEST_CODE_OPTIONS})
  dotwell_use_pch(${name} tests)
  # Each test suite runs in its own process (see DotwellTestSuites.cmake). Sound goes to SDL's
  # silent driver: probing a sound server leaves a "pulse-*" folder in the temporary folder
  # (tests that need another driver set their own).
  dotwell_register_suites(${name} ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()

function(dotwell_bench name)
  if(NOT DOTWELL_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "NO_PCH" "" "DEPS;SOURCES" ${ARGN})
  # A program without a main of its own takes BenchMain.cpp's: the declared ratios printed from
  # the medians, and an exit status of 1 when a benchmark reported an error.
  set(main ${PROJECT_SOURCE_DIR}/bench/BenchMain.cpp)
  foreach(source ${A_SOURCES})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(STRINGS ${path} mains REGEX "^int main\\(")
    if(mains)
      set(main "")
    endif()
  endforeach()
  add_executable(${name} ${A_SOURCES} ${main} ${DOTWELL_LEAK_SUPPRESSIONS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark dotwell_warnings)
  target_compile_options(${name} PRIVATE ${DOTWELL_TEST_CODE_OPTIONS})
  if(A_NO_PCH)
  elseif(DOTWELL_TEST_CODE_OPTIONS)
    dotwell_use_pch(${name} bench)
  else()
    dotwell_use_pch(${name} program)
  endif()
  dotwell_bench_smoke_test(${name})
endfunction()

# Every bench program also runs once as a test, each benchmark for a moment and once, so a
# benchmark that crashes, aborts or trips the sanitizers fails the suite instead of rotting until
# someone measures again. The figures mean nothing there (the sanitizers' build is not the
# optimised one), and neither are leaks: a benchmark may keep what it measured until exit, and
# the test programs are where leaks are looked for. They carry the label "bench" (`ctest -L
# bench` runs them alone, `-LE bench` leaves them out) and the program's name. The headless GPU
# and the silent sound driver are chosen as in the test programs.
set(DOTWELL_BENCH_SMOKE_MIN_TIME 0.001 CACHE STRING "Seconds each benchmark runs in the bench programs' smoke tests")
function(dotwell_bench_smoke_test name)
  if(NOT DOTWELL_TESTS)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=${DOTWELL_BENCH_SMOKE_MIN_TIME}
                                        --benchmark_repetitions=1)
  set_tests_properties(${name} PROPERTIES LABELS "bench;${name}" TIMEOUT 600
                       ENVIRONMENT "EGL_PLATFORM=surfaceless;LIBGL_ALWAYS_SOFTWARE=1;SDL_AUDIODRIVER=dummy;DOTWELL_BENCH_SMOKE=1;ASAN_OPTIONS=detect_leaks=0")
endfunction()

function(dotwell_fuzz name)
  if(NOT DOTWELL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_DEPS} dotwell_warnings)
endfunction()
