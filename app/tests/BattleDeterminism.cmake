# Plays one level computer against computer headless twice with the same seed: both runs must
# exit 0, end within the frame bound, print one result line, and print the same one.
# cmake -DVORRAK=<binary> -DLEVEL=<level id> -DSEED=<n> -DFRAMES=<n> -P BattleDeterminism.cmake
set(results)
foreach(run 1 2)
  execute_process(
    COMMAND ${VORRAK} --battle ${LEVEL} --seed ${SEED} --sides computer,computer --headless --fixed-step
      --skip-drawing --frames ${FRAMES}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "run ${run} of ${LEVEL} ended with ${status}:\n${output}\n${errors}")
  endif()
  string(REGEX MATCHALL "battle ${LEVEL} seed ${SEED}: [^\n]*" lines "${output}")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "run ${run} of ${LEVEL} printed ${count} result lines:\n${output}")
  endif()
  if(lines MATCHES "no end within")
    message(FATAL_ERROR "run ${run} of ${LEVEL} did not end within ${FRAMES} frames:\n  ${lines}")
  endif()
  message(STATUS "run ${run}: ${lines}")
  list(APPEND results "${lines}")
endforeach()
list(GET results 0 first)
list(GET results 1 second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the same seed played ${LEVEL} differently:\n  ${first}\n  ${second}")
endif()
