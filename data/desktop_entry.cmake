# Writes a desktop entry at install time, for the prefix given then
# (cmake --install --prefix, or the package's /usr), and installs it.
#   -D or set(): TEMPLATE, OUTPUT, BIN_DIR, DATA_DIR, APPLICATIONS_DIR
#
# Exec= holds the program's path as one quoted argument: inside the quotes a
# backslash goes before ", `, $ and \, "%" is doubled, and then, as in every
# value, a backslash is written as two. Path= only takes the general rule.

function(desktop_string_value text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(desktop_exec_argument text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "`" "\\`" text "${text}")
  string(REPLACE "$" "\\$" text "${text}")
  string(REPLACE "%" "%%" text "${text}")
  desktop_string_value("${text}" text)
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

get_filename_component(program "${TEMPLATE}" NAME_WE)
desktop_exec_argument("${BIN_DIR}/${program}" LORPAVIN_EXEC)
desktop_string_value("${DATA_DIR}" LORPAVIN_PATH)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
file(INSTALL "${OUTPUT}" DESTINATION "${APPLICATIONS_DIR}")
