# One program's icon from its own screen: the replay tool runs PROGRAM with
# KEYS in DATA and writes its screen; lorpavin-icon scales the square SQUARE
# (x;y;side) of it down to SIZE and writes ICON.
#   cmake -DREPLAY= -DMAKE_ICON= -DPROGRAM= -DKEYS= -DDATA= -DSQUARE= -DSIZE= -DICON= -P make_icon.cmake
set(raw "${ICON}.raw")
execute_process(COMMAND "${REPLAY}" "${PROGRAM}" --dir "${DATA}" --keys "${KEYS}" --raw "${raw}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the replay of ${PROGRAM} for its icon failed (${status})")
endif()
execute_process(COMMAND "${MAKE_ICON}" "${raw}" ${SQUARE} "${SIZE}" "${ICON}" RESULT_VARIABLE status)
file(REMOVE "${raw}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lorpavin-icon failed for ${PROGRAM} (${status})")
endif()
