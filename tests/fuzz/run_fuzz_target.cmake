# Runs one fuzz target: cmake -DTARGET=exe -DSEEDS=dir -DSCRATCH=dir -DRUNS=n
# [-DOPTIONS=list] -P run_fuzz_target.cmake. It runs n inputs, or for as many
# seconds as LORPAVIN_FUZZ_SECONDS in the environment says. The seed folder is
# only read; new inputs and any crashing input go to the fresh scratch folder.
if(DEFINED ENV{LORPAVIN_FUZZ_SECONDS})
  set(seconds $ENV{LORPAVIN_FUZZ_SECONDS})
  if(NOT seconds MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "LORPAVIN_FUZZ_SECONDS must be a whole number of seconds, not '${seconds}'")
  endif()
  set(bound -max_total_time=${seconds})
elseif(RUNS MATCHES "^[1-9][0-9]*$")
  set(bound -runs=${RUNS})
else()
  message(FATAL_ERROR "no number of inputs for ${TARGET} (RUNS is '${RUNS}')")
endif()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/corpus)
string(TIMESTAMP start "%s")
execute_process(
  COMMAND ${TARGET} ${bound} -timeout=25 -print_final_stats=1
          -artifact_prefix=${SCRATCH}/ ${OPTIONS} ${SCRATCH}/corpus ${SEEDS}
  RESULT_VARIABLE status
  ERROR_VARIABLE log)
string(TIMESTAMP end "%s")
math(EXPR elapsed "${end} - ${start}")
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" runs "${log}")
string(REGEX MATCH "[0-9]+$" runs "${runs}")
get_filename_component(name ${TARGET} NAME)
if(NOT status EQUAL 0)
  message("${log}")
  message(FATAL_ERROR "${name} found a fault (status ${status}); its input is in ${SCRATCH}")
endif()
message("${name}: ${runs} executions in ${elapsed} s, no fault")
