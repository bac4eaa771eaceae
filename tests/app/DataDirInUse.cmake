# Two games on one data folder: the second says the folder is in use by the first and exits 1,
# leaving the first's save alone. Run as: cmake -DSKEWER=... -DSCENE=... -DWORK=... -P DataDirInUse.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND sh -c "'${SKEWER}' --headless --scene '${SCENE}' --frames 1073741824 --data-dir '${WORK}/data' >/dev/null 2>&1 & pid=$!; sleep 2; '${SKEWER}' --headless --scene '${SCENE}' --frames 10 --data-dir '${WORK}/data'; rc=$?; kill $pid; wait $pid; exit $rc"
  OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr RESULT_VARIABLE rc)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the second game on the folder exited with ${rc}, not 1:\n${stderr}")
endif()
if(NOT stderr MATCHES "the data folder ${WORK}/data is in use by process [0-9]+")
  message(FATAL_ERROR "the second game did not say the folder is in use:\n${stderr}")
endif()
message(STATUS "the second game was refused")
