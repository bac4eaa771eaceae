# The test programs' own code may be built with flags of its own (the sanitizer build uses -O0: the
# sanitizers check it as closely, the test framework's macros compile in half the time, and the
# game's code the tests run keeps the build's optimiser).
set(SKEWER_TEST_COMPILE_OPTIONS "" CACHE STRING "Extra compile options of the test programs' own sources")

# skewer_test(NAME SOURCES... LIBS ...): one gtest binary, its cases registered with CTest.
function(skewer_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${SKEWER_TEST_COMPILE_OPTIONS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()
