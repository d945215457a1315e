# Writes OUT: the script IN without its comments and blanks, printed by the JS
# optimizer emscripten minifies its own scripts with (OPTIMIZER, run by NODE;
# NODE_PATH must reach the acorn module, as for emscripten's own build steps).
#
#   cmake -DNODE=... -DOPTIMIZER=.../acorn-optimizer.js -DIN=... -DOUT=... -P minify_script.cmake
execute_process(COMMAND ${NODE} ${OPTIMIZER} ${IN} minifyWhitespace
                OUTPUT_FILE ${OUT}.part RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT}.part)
  message(FATAL_ERROR "${IN} could not be minified: ${errors}")
endif()
file(RENAME ${OUT}.part ${OUT})
