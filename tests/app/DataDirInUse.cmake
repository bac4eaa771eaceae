# Two games on one data folder: the second says the folder is in use by the first and exits 1,
# leaving the first's save alone. Run as: cmake -DSKEWER=... -DSCENE=... -DWORK=... -P DataDirInUse.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProcessCheck.cmake)
skewer_fresh_work_dir(${WORK})
set(two_games "'${SKEWER}' --headless --scene '${SCENE}' --frames 1073741824 --data-dir '${WORK}/data' >/dev/null 2>&1 & pid=$!; sleep 2; '${SKEWER}' --headless --scene '${SCENE}' --frames 10 --data-dir '${WORK}/data'; rc=$?; kill $pid; wait $pid; exit $rc")
skewer_expect_run(
  SHELL two_games
  EXIT 1
  STDERR "the data folder ${WORK}/data is in use by process [0-9]+"
  WHAT "the second game on the folder was not refused")
message(STATUS "the second game was refused")
