# skewer_test(NAME SOURCES... LIBS ...): one gtest binary, its cases registered with CTest.
function(skewer_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    SKEWER_CONTENT_DIR="${SKEWER_CONTENT_DIR}"
    SKEWER_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    SKEWER_GENERATED_DIR="${SKEWER_GENERATED_DIR}")
  # Mesa's llvmpipe renders in the test's own thread (LP_NUM_THREADS=0): pictures are the same, and
  # LeakSanitizer's end-of-run scan never races a pool of render threads.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LP_NUM_THREADS=0")
endfunction()
