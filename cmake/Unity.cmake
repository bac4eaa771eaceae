# One compile for every dozen of a library's sources (SKEWER_UNITY): each header, and each template
# the headers instantiate, is compiled once per batch instead of once per file, which cuts the
# libraries' compile time by a third to a half. It is for builds that start cold and run once: the
# sanitizer build and the browser build. The default build stays one object per file, so that an
# edit recompiles one file and a fresh clone hits the objects a work tree left in the compiler cache.
#
# The batches are written here rather than by CMake's UNITY_BUILD, whose batch files include each
# source by its absolute path: every clone would then compile batches of its own, and CI's fresh
# clone would never hit the compiler cache. Ours name each source from src/, which every library
# has on its include path.
#
# A batch is one translation unit, so two sources of one library must not both define the same name
# in an anonymous namespace (or a file-local `static`); give the second a name of its own.
include(${CMAKE_CURRENT_LIST_DIR}/TargetsBelow.cmake)

option(SKEWER_UNITY "Compile each library's sources in batches (unity build)" OFF)
set(SKEWER_UNITY_BATCH 12 CACHE STRING "Sources per batch of the unity build")

# skewer_unity_build(DIR): call once, after every target exists; covers the libraries below DIR
# (which must be src/ or below it).
function(skewer_unity_build dir)
  if(NOT SKEWER_UNITY)
    return()
  endif()
  _skewer_targets_below(${dir} _targets)
  foreach(_t ${_targets})
    get_target_property(_type ${_t} TYPE)
    if(_type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY)$")
      _skewer_unity_batches(${_t})
    endif()
  endforeach()
endfunction()

function(_skewer_unity_batches target)
  set(_src ${CMAKE_SOURCE_DIR}/src)
  get_target_property(_dir ${target} SOURCE_DIR)
  get_target_property(_sources ${target} SOURCES)
  set(_kept)
  set(_batched)
  foreach(_s ${_sources})
    cmake_path(ABSOLUTE_PATH _s BASE_DIRECTORY ${_dir} NORMALIZE OUTPUT_VARIABLE _abs)
    cmake_path(IS_PREFIX _src ${_abs} NORMALIZE _in_src)
    if(_in_src AND _abs MATCHES "\\.cpp$")
      cmake_path(RELATIVE_PATH _abs BASE_DIRECTORY ${_src} OUTPUT_VARIABLE _rel)
      list(APPEND _batched ${_rel})
    else()
      list(APPEND _kept ${_s})
    endif()
  endforeach()
  list(LENGTH _batched _count)
  if(_count LESS 2)
    return()
  endif()
  set(_out ${CMAKE_BINARY_DIR}/unity/${target})
  set(_batch 0)
  set(_content "")
  set(_in 0)
  set(_files)
  foreach(_rel ${_batched})
    string(APPEND _content "#include \"${_rel}\"\n")
    math(EXPR _in "${_in} + 1")
    if(_in EQUAL SKEWER_UNITY_BATCH)
      file(CONFIGURE OUTPUT ${_out}/batch${_batch}.cpp CONTENT "${_content}" @ONLY)
      list(APPEND _files ${_out}/batch${_batch}.cpp)
      math(EXPR _batch "${_batch} + 1")
      set(_content "")
      set(_in 0)
    endif()
  endforeach()
  if(_in GREATER 0)
    file(CONFIGURE OUTPUT ${_out}/batch${_batch}.cpp CONTENT "${_content}" @ONLY)
    list(APPEND _files ${_out}/batch${_batch}.cpp)
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${_kept} ${_files})
  # A class in one source holding a type from the anonymous namespace of the same source is fine;
  # included into a batch, GCC takes that source for a header and warns.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

