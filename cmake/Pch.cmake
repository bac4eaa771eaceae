# Precompiled standard library and GLM headers, built twice (once for the libraries' -fPIC, once
# for the executables' -fPIE: GCC refuses a header precompiled with the other) and reused by every
# C++ target, so the project pays for two instead of one per target. Only system headers go in:
# project headers change too often, and a header that is in the precompiled one is parsed by no
# file at all, so what each file includes stays its own business (SKEWER_PCH=OFF, and the browser
# build, which has none, check that).
#
# With the compiler cache: GCC writes a different precompiled header every time it builds one, and
# every object hashes the one it read, so the precompiled header's own compile must come from the
# cache for the objects to; it does whenever its flags and the system headers are unchanged (the
# cache's base folder makes its path relative). -fpch-preprocess lets the cache's preprocessor
# mode see it too; the cache runs with pch_defines and time_macros sloppiness (CMakeLists.txt).
#
# GCC 12 with these headers precompiled reports a false -Warray-bounds in a chain of
# `std::string("...") + ...`, which -Werror makes a failed build: write such texts with fmt::format.
include(${CMAKE_CURRENT_LIST_DIR}/TargetsBelow.cmake)

option(SKEWER_PCH "Precompile the standard library and GLM headers" ON)

set(SKEWER_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional> <set> <string>
  <string_view> <typeindex> <unordered_map> <utility> <variant> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp> <glm/gtc/matrix_transform.hpp> <nlohmann/json_fwd.hpp>)

# Test programs get a third one with the test framework on top: its headers cost each test file
# more than a second to parse, and there are nearly two hundred.
set(SKEWER_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# skewer_precompile_headers(): call once, after every target exists.
function(skewer_precompile_headers)
  if(NOT SKEWER_PCH)
    return()
  endif()
  # The hosts compile an empty file; their only product is the precompiled header.
  set(_host ${CMAKE_BINARY_DIR}/pch/host.cpp)
  file(CONFIGURE OUTPUT ${_host} CONTENT "// The precompiled header's host: nothing of its own.\n")
  add_library(skewer_pch_pic OBJECT ${_host})
  set_target_properties(skewer_pch_pic PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_library(skewer_pch_pie OBJECT ${_host})
  set_target_properties(skewer_pch_pie PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(skewer_pch_pie PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  add_library(skewer_pch_test OBJECT ${_host})
  set_target_properties(skewer_pch_test PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(skewer_pch_test PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  target_link_libraries(skewer_pch_test PRIVATE GTest::gtest GTest::gmock)
  foreach(_h skewer_pch_pic skewer_pch_pie skewer_pch_test)
    target_link_libraries(${_h} PRIVATE glm::glm)
    target_precompile_headers(${_h} PRIVATE ${SKEWER_PCH_HEADERS})
    target_compile_options(${_h} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
  endforeach()
  target_precompile_headers(skewer_pch_test PRIVATE ${SKEWER_PCH_TEST_HEADERS})

  _skewer_targets_below(${CMAKE_SOURCE_DIR} _targets)
  foreach(_t ${_targets})
    get_target_property(_type ${_t} TYPE)
    get_target_property(_imported ${_t} IMPORTED)
    if(_imported OR NOT _type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    if(_t MATCHES "^skewer_pch_")
      continue()
    endif()
    get_target_property(_links ${_t} LINK_LIBRARIES)
    if(_type STREQUAL "EXECUTABLE" AND "GTest::gtest" IN_LIST _links)
      target_precompile_headers(${_t} REUSE_FROM skewer_pch_test)
    elseif(_type STREQUAL "EXECUTABLE")
      target_precompile_headers(${_t} REUSE_FROM skewer_pch_pie)
    else()
      target_precompile_headers(${_t} REUSE_FROM skewer_pch_pic)
    endif()
    target_compile_options(${_t} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
  endforeach()
endfunction()

