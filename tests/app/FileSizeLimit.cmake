# Under a file-size limit a write that does not fit fails as on a full disk: the run says which
# file it could not write and exits 1, instead of being killed by SIGXFSZ.
# Run as: cmake -DSKEWER=... -DWORK=... -P FileSizeLimit.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProcessCheck.cmake)
skewer_fresh_work_dir(${WORK})
set(session ${WORK}/run.replay)
# 64 blocks: far smaller than a level's recording, larger than the save and the settings.
set(limited "ulimit -f 64; exec '${SKEWER}' --autoplay --levels 1 --record '${session}'")
skewer_expect_run(
  SHELL limited
  EXIT 1
  STDERR "--record ${session}: "
  WHAT "the record that does not fit was not reported")
if(EXISTS ${session})
  message(FATAL_ERROR "a cut-off record was left at ${session}")
endif()
message(STATUS "the record that does not fit is reported")
