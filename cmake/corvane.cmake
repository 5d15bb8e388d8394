# corvane_library(<target> [DISPLAY_TESTS] [DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...] [BENCH_DEPS ...])
#
# One static library per folder from every *.cpp in it, except *_test.cpp (one GoogleTest
# program, <target>_test, registered with CTest test by test and once whole, shuffled),
# *_benchmark.cpp (one Google Benchmark program, <target>_benchmark, when benchmarks are on)
# and *_main.cpp (programs, added by the folder itself). Headers are included from the project
# root: "platform/base/text.h". A folder with no library sources (a program's folder above its
# libraries) gives an INTERFACE library of its DEPS.
# DISPLAY_TESTS: the tests draw windows; each test program runs on a virtual X server of its
# own (cmake/with_xvfb).
function(corvane_library target)
  cmake_parse_arguments(ARG "DISPLAY_TESTS" "" "DEPS;PRIVATE_DEPS;TEST_DEPS;BENCH_DEPS" ${ARGN})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(sources ${all_sources})
  list(FILTER sources EXCLUDE REGEX "(_test|_benchmark|_main)\\.cpp$")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  endif()

  set(tests ${all_sources})
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  if(CORVANE_TESTS AND tests)
    add_executable(${target}_test ${tests})
    target_link_libraries(${target}_test PRIVATE ${target} ${ARG_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    if(ARG_DISPLAY_TESTS)
      corvane_display_tests(${target}_test)
    endif()
    corvane_register_tests(${target}_test)
  endif()

  set(benches ${all_sources})
  list(FILTER benches INCLUDE REGEX "_benchmark\\.cpp$")
  if(CORVANE_BENCHMARKS AND benches)
    add_executable(${target}_benchmark ${benches})
    target_link_libraries(${target}_benchmark PRIVATE ${target} ${ARG_BENCH_DEPS} benchmark::benchmark_main)
  endif()
endfunction()

# corvane_display_tests(<test program>): the program (its test listing too) runs on a virtual X
# server of its own, started and stopped around it by cmake/with_xvfb; its pictures of windows
# go to the build's window_shots folder (testkit/window_person.h: ShotPath).
function(corvane_display_tests target)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/with_xvfb)
  # The pictures the tests take of their windows.
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/window_shots)
  target_compile_definitions(${target} PRIVATE CORVANE_WINDOW_SHOTS="${PROJECT_BINARY_DIR}/window_shots")
endfunction()

# corvane_register_tests(<test program>): each of its tests a CTest test, run with the build's
# program folder known (CORVANE_BUILD_BIN) and the suppressions of cmake/lsan.supp (memory
# system libraries keep on purpose); and the whole program once more in one process, in an
# order of its own each run, so that a test that leans on what an earlier one left (or leaves
# something behind) shows.
function(corvane_register_tests target)
  if(CORVANE_SANITIZE)
    # Position-dependent: the loader relocates nothing of the program at each test's start.
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "CORVANE_BUILD_BIN=${PROJECT_BINARY_DIR}/bin"
      ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp")
  add_test(NAME ${target}.shuffled COMMAND ${target} --gtest_shuffle)
  # The longest runs of the suite: started first, and given the time of the whole program.
  set_tests_properties(${target}.shuffled PROPERTIES COST 10000 TIMEOUT 3600
    ENVIRONMENT "CORVANE_BUILD_BIN=${PROJECT_BINARY_DIR}/bin"
    ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp")
endfunction()
