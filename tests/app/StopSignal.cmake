# A headless run stopped by SIGTERM or SIGINT ends as a closed window does: its recording and state
# line are written, its temporary data folder is removed, and the recording replays to that state.
# Run as: cmake -DSKEWER=... -DWORK=... -P StopSignal.cmake
foreach(signal TERM INT)
  set(work ${WORK}/${signal})
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  set(session ${work}/run.replay)
  execute_process(
    COMMAND sh -c "TMPDIR='${work}' '${SKEWER}' --autoplay --levels 1-31 --record '${session}' >'${work}/out' 2>'${work}/err' & pid=$!; sleep 3; kill -${signal} $pid; wait $pid"
    RESULT_VARIABLE rc)
  file(READ ${work}/out stdout)
  file(READ ${work}/err stderr)
  if(rc GREATER 128)
    message(FATAL_ERROR "SIG${signal} killed the run (exit ${rc}):\n${stderr}")
  endif()
  string(REGEX MATCH "\"state\": \"[0-9a-f]+\"" recorded "${stdout}")
  if(recorded STREQUAL "")
    message(FATAL_ERROR "after SIG${signal} the run printed no state line:\n${stdout}\n${stderr}")
  endif()
  file(GLOB left ${work}/skewer-session-*)
  if(left)
    message(FATAL_ERROR "after SIG${signal} the temporary data folder was left behind: ${left}")
  endif()
  execute_process(COMMAND ${SKEWER} --replay ${session} OUTPUT_VARIABLE replayed ERROR_VARIABLE replayErr
                  RESULT_VARIABLE replayRc)
  string(REGEX MATCH "\"state\": \"[0-9a-f]+\"" replayedState "${replayed}")
  if(NOT replayRc EQUAL 0 OR NOT replayedState STREQUAL recorded)
    message(FATAL_ERROR "the recording cut by SIG${signal} replays to ${replayedState} (exit ${replayRc}), not ${recorded}:\n${replayErr}")
  endif()
  message(STATUS "SIG${signal}: recorded and replayed to ${recorded}")
endforeach()
