# Natively every library is shared and the programs do not depend on the library files: a change
# in one library's source relinks that library alone, not each of the test programs that link it.
# The game itself and the benchmarks link static twins of the same objects (skewer_link_statically):
# resolving thousands of symbols across thirty libraries at start-up costs the game about 10 ms of
# its boot, and a benchmark should measure the code as the game runs it. The browser build links
# its one program statically and never includes this file.
include(${CMAKE_CURRENT_LIST_DIR}/TargetsBelow.cmake)

option(SKEWER_SHARED_LIBS "Build the libraries as shared libraries" ON)
set(BUILD_SHARED_LIBS ${SKEWER_SHARED_LIBS})
set(CMAKE_LINK_DEPENDS_NO_SHARED ${SKEWER_SHARED_LIBS})

# skewer_link_statically(PROGRAMS...): call once, after every target exists. Each program links the
# static twins of the project's libraries it links, directly or through others.
function(skewer_link_statically)
  _skewer_libraries_below(${CMAKE_SOURCE_DIR} _all)
  foreach(_t ${_all})
    # Shared, a library would get its own `-D<name>_EXPORTS` and compile apart from the objects the
    # cache already holds; no header here tests it.
    set_target_properties(${_t} PROPERTIES DEFINE_SYMBOL "")
  endforeach()
  if(NOT SKEWER_SHARED_LIBS)
    return()
  endif()
  foreach(_program ${ARGN})
    get_target_property(_links ${_program} LINK_LIBRARIES)
    if(NOT _links)
      continue()
    endif()
    _skewer_static_names("${_links}" _static)
    set_property(TARGET ${_program} PROPERTY LINK_LIBRARIES ${_static})
  endforeach()
endfunction()

# The list with each of the project's shared libraries in it replaced by its static twin, made on
# first use: the same objects, the same usage requirements, linking the twins of what it links.
function(_skewer_static_names items out)
  set(_result)
  foreach(_item ${items})
    if(TARGET ${_item})
      get_target_property(_type ${_item} TYPE)
      get_target_property(_imported ${_item} IMPORTED)
      if(_type STREQUAL "SHARED_LIBRARY" AND NOT _imported)
        set(_twin ${_item}_static)
        if(NOT TARGET ${_twin})
          add_library(${_twin} STATIC $<TARGET_OBJECTS:${_item}>)
          foreach(_p INCLUDE_DIRECTORIES SYSTEM_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_OPTIONS)
            get_target_property(_v ${_item} INTERFACE_${_p})
            if(_v)
              set_property(TARGET ${_twin} PROPERTY INTERFACE_${_p} ${_v})
            endif()
          endforeach()
          get_target_property(_links ${_item} LINK_LIBRARIES)
          if(_links)
            _skewer_static_names("${_links}" _twin_links)
            target_link_libraries(${_twin} PUBLIC ${_twin_links})
          endif()
        endif()
        set(_item ${_twin})
      endif()
    endif()
    list(APPEND _result ${_item})
  endforeach()
  set(${out} ${_result} PARENT_SCOPE)
endfunction()

function(_skewer_libraries_below dir out)
  _skewer_targets_below(${dir} _here)
  set(_libraries)
  foreach(_t ${_here})
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "SHARED_LIBRARY")
      list(APPEND _libraries ${_t})
    endif()
  endforeach()
  set(${out} ${_libraries} PARENT_SCOPE)
endfunction()
