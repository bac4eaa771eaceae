# One compile for every dozen of a library's sources (SKEWER_UNITY): each header, and each template
# the headers instantiate, is compiled once per batch instead of once per file, which halves the
# game's compile time. It is for builds that start cold and run once: the sanitizer build and the
# browser build. The default build stays one object per file, so that an edit recompiles one file
# and a fresh clone hits the objects a work tree left in the compiler cache.
#
# A batch is one translation unit, so two sources of one library must not both define the same name
# in an anonymous namespace (or a file-local `static`); give the second a name of its own.
option(SKEWER_UNITY "Compile each library's sources in batches (unity build)" OFF)
set(SKEWER_UNITY_BATCH 12 CACHE STRING "Sources per batch of the unity build")

# skewer_unity_build(DIR): call once, after every target exists; covers the libraries below DIR.
function(skewer_unity_build dir)
  if(NOT SKEWER_UNITY)
    return()
  endif()
  _skewer_unity_targets(${dir} _targets)
  foreach(_t ${_targets})
    get_target_property(_type ${_t} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY)$")
      continue()
    endif()
    set_target_properties(${_t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SKEWER_UNITY_BATCH})
    # A class in one source holding a type from the anonymous namespace of the same source is fine;
    # included into a batch, GCC takes that source for a header and warns.
    target_compile_options(${_t} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endforeach()
endfunction()

function(_skewer_unity_targets dir out)
  get_property(_here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_s ${_subdirs})
    _skewer_unity_targets(${_s} _below)
    list(APPEND _here ${_below})
  endforeach()
  set(${out} ${_here} PARENT_SCOPE)
endfunction()
