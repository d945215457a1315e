# Runs one fuzz target for a bounded time: cmake -DTARGET=exe -DSEEDS=dir
# -DSCRATCH=dir [-DOPTIONS=list] -P run_fuzz_target.cmake. The seed folder is
# only read; new inputs and any crashing input go to the fresh scratch folder.
# The time comes from LORPAVIN_FUZZ_SECONDS in the environment, 20 s if unset.
set(seconds 20)
if(DEFINED ENV{LORPAVIN_FUZZ_SECONDS})
  set(seconds $ENV{LORPAVIN_FUZZ_SECONDS})
endif()
if(NOT seconds MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "LORPAVIN_FUZZ_SECONDS must be a whole number of seconds, not '${seconds}'")
endif()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/corpus)
execute_process(
  COMMAND ${TARGET} -max_total_time=${seconds} -timeout=25 -print_final_stats=1
          -artifact_prefix=${SCRATCH}/ ${OPTIONS} ${SCRATCH}/corpus ${SEEDS}
  RESULT_VARIABLE status
  ERROR_VARIABLE log)
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" runs "${log}")
string(REGEX MATCH "[0-9]+$" runs "${runs}")
get_filename_component(name ${TARGET} NAME)
if(NOT status EQUAL 0)
  message("${log}")
  message(FATAL_ERROR "${name} found a fault (status ${status}); its input is in ${SCRATCH}")
endif()
message("${name}: ${runs} executions in ${seconds} s, no fault")
