# Checks of the battle save on whole headless battles, computer against computer.
# cmake -DVORRAK=<binary> -DLEVEL=<level id> -DSEED=<n> -DOTHER_SEED=<n> -DFRAMES=<n> -DTURN=<n>
#       -DWORK=<folder> -DCHECK=<whole|seeds|resume|damaged|ends> [-DWHOLE=<folder>] [-DSEEDS=<n,n,...>]
#       -P BattleSaveChecks.cmake
#   whole:   one run with SEED, its result line and end save kept in WORK for the next two checks
#            (a CTest fixture), which read them from WHOLE.
#   seeds:   a second run with that seed ends in the whole run's end save; another seed ends in
#            another one.
#   ends:    each of SEEDS, played without the level's quests, ends within FRAMES with a side's
#            result and the same line twice, and a battle bounded to two rounds is a draw when its
#            fifth turn starts.
#   resume:  a run saved when turn TURN starts and resumed in a new process ends with the same
#            result (frames aside) and the same end save (the action recorder and the sides'
#            map views aside) as the run that was not interrupted there.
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

# Little-endian number of `bytes` bytes at byte `offset` of a hex string.
function(read_little hex offset bytes out)
  set(value "")
  math(EXPR last "${bytes} - 1")
  foreach(i RANGE ${last})
    math(EXPR at "(${offset} + ${i}) * 2")
    string(SUBSTRING "${hex}" ${at} 2 byte)
    set(value "${byte}${value}")
  endforeach()
  math(EXPR value "0x${value}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# Big-endian 32-bit number at byte `offset` of a hex string.
function(read_big hex offset out)
  math(EXPR at "${offset} * 2")
  string(SUBSTRING "${hex}" ${at} 8 value)
  math(EXPR value "0x${value}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# `out` receives a battle save's root payload and its top-level records, in hex, without the
# records of chunk type `dropped` and without the sides' map views; the whole file when the
# root is compressed.
function(battle_save_without file dropped out)
  file(READ "${file}" hex HEX)
  read_little("${hex}" 4 2 flags)
  math(EXPR compressed "${flags} & 1")
  if(compressed)
    set(${out} "${hex}" PARENT_SCOPE)
    return()
  endif()
  # Magic (4), header (10), "CONT" and the payload length.
  read_little("${hex}" 18 4 payload)
  math(EXPR at "22 * 2")
  math(EXPR length "${payload} * 2")
  string(SUBSTRING "${hex}" ${at} ${length} kept)
  # "CHLD" and the child count follow the payload.
  math(EXPR position "22 + ${payload} + 4")
  read_little("${hex}" ${position} 2 children)
  math(EXPR position "${position} + 2")
  if(children GREATER 0)
    math(EXPR last "${children} - 1")
    foreach(child RANGE ${last})
      math(EXPR typeAt "${position} + 2")
      read_little("${hex}" ${typeAt} 2 type)
      math(EXPR lengthAt "${position} + 6")
      read_little("${hex}" ${lengthAt} 4 body)
      math(EXPR size "10 + ${body} + 4")
      math(EXPR at "${position} * 2")
      math(EXPR length "${size} * 2")
      string(SUBSTRING "${hex}" ${at} ${length} record)
      if(type EQUAL 2 OR type EQUAL 3 OR type EQUAL 23)
        # A side's map view when its turn ended: its name and faction, then the camera's x and
        # y, blanked with the record's checksum. Player records are stored uncompressed.
        math(EXPR nameAt "${position} + 18")
        read_big("${hex}" ${nameAt} name)
        math(EXPR factionAt "${nameAt} + 4 + ${name}")
        read_big("${hex}" ${factionAt} faction)
        math(EXPR cameraAt "(${factionAt} + 4 + ${faction} - ${position}) * 2")
        string(SUBSTRING "${record}" 0 ${cameraAt} before)
        math(EXPR afterAt "${cameraAt} + 16")
        math(EXPR afterLength "${length} - 8 - ${afterAt}")
        string(SUBSTRING "${record}" ${afterAt} ${afterLength} after)
        set(record "${before}camera${after}")
      endif()
      list(FIND dropped "${type}" droppedAt)
      if(droppedAt EQUAL -1)
        string(APPEND kept "|${record}")
      endif()
      math(EXPR position "${position} + ${size}")
    endforeach()
  endif()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

# The whole run's line and end save, as the whole check left them.
function(read_whole)
  if(NOT EXISTS "${WHOLE}/whole.line" OR NOT EXISTS "${WHOLE}/whole.sav")
    message(FATAL_ERROR "no whole run in ${WHOLE}: its check runs first")
  endif()
  file(READ "${WHOLE}/whole.line" line)
  set(whole_line "${line}" PARENT_SCOPE)
endfunction()

if(CHECK STREQUAL "whole")
  play(whole --seed ${SEED} --frames ${FRAMES} --end-save ${WORK}/whole.sav)
  file(WRITE "${WORK}/whole.line" "${whole_line}")

elseif(CHECK STREQUAL "seeds")
  read_whole()
  set(first_line "${whole_line}")
  file(COPY_FILE "${WHOLE}/whole.sav" "${WORK}/first.sav")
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
  read_whole()
  file(COPY_FILE "${WHOLE}/whole.sav" "${WORK}/whole.sav")
  play(saved --seed ${SEED} --frames ${FRAMES} --save-at-turn ${TURN} ${WORK}/turn.sav)
  if(NOT saved_line MATCHES "saved turn ${TURN} at battle frame ([0-9]+)")
    message(FATAL_ERROR "no turn save: ${saved_line}")
  endif()
  # The resumed battle's frames count on from the frame of the save.
  math(EXPR left "${FRAMES} - ${CMAKE_MATCH_1}")
  # The save keeps the seed: the resume needs nothing else, and a seed that contradicts it is
  # refused with one line.
  math(EXPR wrong_seed "${SEED} + 1")
  execute_process(COMMAND ${VORRAK} ${common} --seed ${wrong_seed} --frames 5 --resume ${WORK}/turn.sav
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  # Up to the semicolon, which would split the match as a list.
  string(REGEX MATCHALL "vorrak: [^\n;]*" lines "${errors}")
  list(LENGTH lines count)
  if(NOT status MATCHES "^[1-9][0-9]*$" OR NOT count EQUAL 1 OR
     NOT lines MATCHES "^vorrak: the battle save .* was played with seed ${SEED}, not ${wrong_seed}$")
    message(FATAL_ERROR "a contradicting seed was not refused with one line (${status}):\n${output}\n${errors}")
  endif()
  play(resumed --frames ${left} --resume ${WORK}/turn.sav --end-save ${WORK}/resumed.sav)
  # Frames are not compared: the first turn after a resume takes other frames (the turn
  # switch's overlay does not run), which moves nothing in the battle.
  foreach(name whole resumed)
    string(REGEX REPLACE "no end within [0-9]+ frames" "no end" ${name}_line "${${name}_line}")
    string(REGEX REPLACE " \\([0-9]+ frames\\)$" "" ${name}_line "${${name}_line}")
  endforeach()
  if(NOT whole_line STREQUAL resumed_line)
    message(FATAL_ERROR "the resumed battle went otherwise:\n  ${whole_line}\n  ${resumed_line}")
  endif()
  # The action recorder keeps what it needs to replay the computer's turns to a person: a
  # restored battle starts a new recording with its first turn, the other one has recorded
  # since its first turn. A side's map view follows the camera's easing over frames. Everything
  # else must be the same bytes, but for the quests: a conversation or camera move still open at
  # the save counts as finished once the battle is loaded, and in a computer's battle nobody
  # reads the level's conversations, so the uninterrupted run keeps them open to its end. The
  # quest and game-scene tests check the quests' record across a resume.
  battle_save_without(${WORK}/whole.sav "6;16" whole_state)
  battle_save_without(${WORK}/resumed.sav "6;16" resumed_state)
  if(NOT whole_state STREQUAL resumed_state)
    message(FATAL_ERROR "the resumed battle ended in another save: ${WORK}/whole.sav and ${WORK}/resumed.sav")
  endif()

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

elseif(CHECK STREQUAL "ends")
  string(REPLACE "," ";" seeds "${SEEDS}")
  foreach(seed ${seeds})
    # A level's quests move on only in a person's turns, so among computer players they decide
    # nothing (and the Ford's invincible Vaskar would stand to the round bound); without them the
    # battle is decided when a side has no unit standing.
    play(first --seed ${seed} --frames ${FRAMES} --quests none)
    if(NOT first_line MATCHES ": side [0-9]+ \\([a-z_]+\\) (won|lost), ")
      message(FATAL_ERROR "seed ${seed} ended without a side's result within ${FRAMES} frames:\n  ${first_line}")
    endif()
    play(second --seed ${seed} --frames ${FRAMES} --quests none)
    if(NOT first_line STREQUAL second_line)
      message(FATAL_ERROR "seed ${seed} played differently:\n  ${first_line}\n  ${second_line}")
    endif()
  endforeach()
  if(BOUNDED)
    play(bounded --seed ${SEED} --frames ${FRAMES} --max-turns 2)
    if(NOT bounded_line MATCHES ": draw after 2 rounds, turn 5, units left: ")
      message(FATAL_ERROR "the battle bounded to two rounds was no draw at turn 5:\n  ${bounded_line}")
    endif()
  endif()

else()
  message(FATAL_ERROR "unknown CHECK '${CHECK}'")
endif()
