# Records the bot's session of level 1 through the program, replays it twice, and compares the state
# lines. Run as: cmake -DSKEWER=... -DWORK=... -P RecordReplay.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(session ${WORK}/level1.replay)

function(state_of out)
  execute_process(COMMAND ${SKEWER} ${ARGN} OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "skewer ${ARGN} exited with ${rc}:\n${stdout}\n${stderr}")
  endif()
  string(REGEX MATCH "\"state\": \"[0-9a-f]+\"" line "${stdout}")
  if(line STREQUAL "")
    message(FATAL_ERROR "skewer ${ARGN} printed no state line:\n${stdout}")
  endif()
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

# FPS, when given, is the frame rate the session is recorded at; the replay plays its frames' own times.
if(NOT DEFINED FPS)
  set(FPS 60)
endif()
state_of(recorded --autoplay --levels 1 --fps ${FPS} --record ${session})
state_of(first --replay ${session})
state_of(second --replay ${session})
if(NOT first STREQUAL recorded OR NOT second STREQUAL recorded)
  message(FATAL_ERROR "the replays ended elsewhere: recorded ${recorded}, replayed ${first} then ${second}")
endif()
message(STATUS "recorded and replayed twice to ${recorded}")
