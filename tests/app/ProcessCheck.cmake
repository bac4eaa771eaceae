# What the process tests share: a fresh work folder, one shell command, and its exit code and
# error output held to what the test expects. Include it from a test run with -P.

# skewer_fresh_work_dir(DIR): an empty DIR, whatever an earlier run left there.
function(skewer_fresh_work_dir dir)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
endfunction()

# skewer_expect_run(SHELL <variable> EXIT <code> STDERR <regex> WHAT <what went wrong>)
# Runs the shell line held in <variable> (a variable, since a line's semicolons would split an
# argument) under sh and fails the test, naming WHAT and showing the error output, when the exit
# code is not EXIT or the error output does not match STDERR. Leaves the error output in
# `run_stderr` for further checks.
function(skewer_expect_run)
  cmake_parse_arguments(arg "" "SHELL;EXIT;STDERR;WHAT" "" ${ARGN})
  execute_process(COMMAND sh -c "${${arg_SHELL}}" OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr RESULT_VARIABLE rc)
  if(NOT rc EQUAL arg_EXIT)
    message(FATAL_ERROR "${arg_WHAT}: exit ${rc}, not ${arg_EXIT}:\n${stderr}")
  endif()
  if(NOT stderr MATCHES "${arg_STDERR}")
    message(FATAL_ERROR "${arg_WHAT}: the error output does not match \"${arg_STDERR}\":\n${stderr}")
  endif()
  set(run_stderr "${stderr}" PARENT_SCOPE)
endfunction()
