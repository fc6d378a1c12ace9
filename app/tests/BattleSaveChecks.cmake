# Checks of the battle save on whole headless battles, computer against computer.
# cmake -DVORRAK=<binary> -DLEVEL=<level id> -DSEED=<n> -DOTHER_SEED=<n> -DFRAMES=<n> -DTURN=<n>
#       -DWORK=<folder> -DCHECK=<seeds|resume|damaged> -P BattleSaveChecks.cmake
#   seeds:   two runs with one seed end in the same end save; another seed ends in another one.
#   resume:  a run saved when turn TURN starts and resumed in a new process ends with the same
#            result line and the same end save as the run that was not interrupted there.
#   damaged: a cut-short and a bit-flipped save are refused with one line before the battle.
# FRAMES bounds each run. The seeds check fails when a battle has not ended by then; the
# others compare the result and the save at that bound. Frames are played without drawing.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(common --battle ${LEVEL} --sides computer,computer --headless --fixed-step --skip-drawing)

# Runs the game; `name`_line receives the one line it prints that starts with "battle".
function(play name)
  execute_process(COMMAND ${VORRAK} ${common} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name} (${ARGN}) ended with ${status}:\n${output}\n${errors}")
  endif()
  string(REGEX MATCHALL "battle ${LEVEL} seed [0-9]+: [^\n]*" lines "${output}")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${name} printed ${count} result lines:\n${output}")
  endif()
  message(STATUS "${name}: ${lines}")
  set(${name}_line "${lines}" PARENT_SCOPE)
endfunction()

function(same_file a b what)
  file(SHA256 "${a}" first)
  file(SHA256 "${b}" second)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "${what}: ${a} and ${b} differ")
  endif()
endfunction()

if(CHECK STREQUAL "seeds")
  play(first --seed ${SEED} --frames ${FRAMES} --end-save ${WORK}/first.sav)
  if(first_line MATCHES "no end within")
    message(FATAL_ERROR "the battle did not end within ${FRAMES} frames:\n  ${first_line}")
  endif()
  play(second --seed ${SEED} --frames ${FRAMES} --end-save ${WORK}/second.sav)
  if(NOT first_line STREQUAL second_line)
    message(FATAL_ERROR "the same seed played differently:\n  ${first_line}\n  ${second_line}")
  endif()
  same_file(${WORK}/first.sav ${WORK}/second.sav "the same seed ended in different saves")
  play(other --seed ${OTHER_SEED} --frames ${FRAMES} --end-save ${WORK}/other.sav)
  file(SHA256 ${WORK}/first.sav first)
  file(SHA256 ${WORK}/other.sav other)
  if(first STREQUAL other)
    message(FATAL_ERROR "seeds ${SEED} and ${OTHER_SEED} ended in the same save")
  endif()

elseif(CHECK STREQUAL "resume")
  # A restored battle names its players after the profile's player, so the end saves compared
  # are both of battles restored once: from turn 1, and from turn TURN of that one.
  play(whole --seed ${SEED} --frames ${FRAMES})
  play(first --seed ${SEED} --frames ${FRAMES} --save-at-turn 1 ${WORK}/turn1.sav)
  string(REGEX MATCH "at battle frame ([0-9]+)" found "${first_line}")
  math(EXPR left "${FRAMES} - ${CMAKE_MATCH_1}")
  play(once --seed ${SEED} --frames ${left} --resume ${WORK}/turn1.sav --end-save ${WORK}/once.sav)
  play(saved --seed ${SEED} --frames ${left} --resume ${WORK}/turn1.sav --save-at-turn ${TURN} ${WORK}/turn.sav)
  if(NOT saved_line MATCHES "saved turn ${TURN} at battle frame ([0-9]+)")
    message(FATAL_ERROR "no turn save: ${saved_line}")
  endif()
  # The resumed battle's frames count on from the frame of the save.
  math(EXPR left "${left} - ${CMAKE_MATCH_1}")
  play(resumed --seed ${SEED} --frames ${left} --resume ${WORK}/turn.sav --end-save ${WORK}/resumed.sav)
  foreach(name whole once resumed)
    string(REGEX REPLACE "no end within [0-9]+ frames" "no end" ${name}_line "${${name}_line}")
  endforeach()
  if(NOT whole_line STREQUAL resumed_line OR NOT once_line STREQUAL resumed_line)
    message(FATAL_ERROR "the resumed battle went otherwise:\n  ${whole_line}\n  ${once_line}\n  ${resumed_line}")
  endif()
  same_file(${WORK}/once.sav ${WORK}/resumed.sav "the resumed battle ended in another save")

elseif(CHECK STREQUAL "damaged")
  play(saved --seed ${SEED} --frames ${FRAMES} --save-at-turn 1 ${WORK}/turn.sav)
  file(SIZE ${WORK}/turn.sav size)
  math(EXPR half "${size} / 2")
  execute_process(COMMAND head -c ${half} ${WORK}/turn.sav OUTPUT_FILE ${WORK}/cut.sav)
  file(COPY_FILE ${WORK}/turn.sav ${WORK}/flipped.sav)
  execute_process(COMMAND sh -c "printf '\\377' | dd of='${WORK}/flipped.sav' bs=1 seek=${half} conv=notrunc"
    RESULT_VARIABLE flipped OUTPUT_QUIET ERROR_QUIET)
  if(NOT flipped EQUAL 0)
    message(FATAL_ERROR "could not damage the save")
  endif()
  foreach(bad cut flipped)
    execute_process(COMMAND ${VORRAK} ${common} --seed ${SEED} --frames 5 --resume ${WORK}/${bad}.sav
      RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT status MATCHES "^[1-9][0-9]*$")
      message(FATAL_ERROR "the ${bad} save was not refused (${status}):\n${output}\n${errors}")
    endif()
    string(REGEX MATCHALL "vorrak: the battle save [^\n]*" lines "${errors}")
    list(LENGTH lines count)
    if(NOT count EQUAL 1 OR output MATCHES "battle ${LEVEL} seed")
      message(FATAL_ERROR "the ${bad} save was not refused with one line:\n${output}\n${errors}")
    endif()
    message(STATUS "${bad}: ${lines}")
  endforeach()

else()
  message(FATAL_ERROR "unknown CHECK '${CHECK}'")
endif()
