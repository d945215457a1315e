# Fails when a platform-free target's include or link lines name SDL2 or
# libpng (directly or through a target it links), or when one of its sources
# includes a header of either (the programs' mains, *_main.cpp, which open
# the window, aside).
file(STRINGS ${LINES} lines)
foreach(line ${lines})
  # The checkout's own folders are named by their place in it.
  string(REPLACE "${SOURCES}/" "<source>/" line "${line}")
  string(REPLACE "${BINARIES}/" "<build>/" line "${line}")
  string(REGEX REPLACE "<source>/(screen|scaling|textdisplay|calculator|simulator|headless|recording)/" "" line "${line}")
  if(line MATCHES "[Ss][Dd][Ll]|[Pp][Nn][Gg]|[Xx]11|window|screenshot")
    message(FATAL_ERROR "names a platform library: ${line}")
  endif()
endforeach()
foreach(folder screen scaling textdisplay calculator simulator headless recording)
  file(GLOB_RECURSE sources ${SOURCES}/${folder}/*.cpp ${SOURCES}/${folder}/*.h)
  list(FILTER sources EXCLUDE REGEX "_main\\.cpp$")
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^#include")
    foreach(include ${includes})
      if(include MATCHES "SDL|png\\.h|X11|window|screenshot")
        message(FATAL_ERROR "${source} includes a platform header: ${include}")
      endif()
    endforeach()
  endforeach()
endforeach()
list(LENGTH lines count)
message(STATUS "${count} include and link lines checked")
