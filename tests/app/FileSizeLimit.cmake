# Under a file-size limit a write that does not fit fails as on a full disk: the run says which
# file it could not write and exits 1, instead of being killed by SIGXFSZ.
# Run as: cmake -DSKEWER=... -DWORK=... -P FileSizeLimit.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(session ${WORK}/run.replay)
# 64 blocks: far smaller than a level's recording, larger than the save and the settings.
execute_process(
  COMMAND sh -c "ulimit -f 64; exec '${SKEWER}' --autoplay --levels 1 --record '${session}'"
  OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr RESULT_VARIABLE rc)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit 1 for the record that does not fit, got ${rc}:\n${stderr}")
endif()
if(NOT stderr MATCHES "--record ${session}: ")
  message(FATAL_ERROR "the run did not name the record it could not write:\n${stderr}")
endif()
if(EXISTS ${session})
  message(FATAL_ERROR "a cut-off record was left at ${session}")
endif()
message(STATUS "the record that does not fit is reported: exit ${rc}")
