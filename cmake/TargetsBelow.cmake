# Shared by the shared-library set-up, the precompiled headers and the unity build, which all walk
# every target that exists.
include_guard(GLOBAL)

# _skewer_targets_below(DIR OUT): the targets of DIR and of every folder added below it.
function(_skewer_targets_below dir out)
  get_property(_here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_s ${_subdirs})
    _skewer_targets_below(${_s} _below)
    list(APPEND _here ${_below})
  endforeach()
  set(${out} ${_here} PARENT_SCOPE)
endfunction()
