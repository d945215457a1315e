# Read by CTest after the discovered tests (in a cross build, whose tests
# are not discovered, by CMake after it defines them): every test of a
# window_* test program runs in a session of its own, whatever the desktop
# CTest is started from holds. SDL's offscreen driver gives the windows and
# its dummy driver the sound; no display can be reached; the session bus
# address leads nowhere, so that the D-Bus library neither finds the
# desktop's bus nor starts one for a display; there is no runtime folder to
# find a bus, a Wayland socket or a sound server in.
get_cmake_property(variables VARIABLES)
foreach(variable ${variables})
  if(variable MATCHES "^window_.*_TESTS$" AND ${variable})
    set_tests_properties(${${variable}} PROPERTIES ENVIRONMENT_MODIFICATION
      "DISPLAY=unset:;WAYLAND_DISPLAY=unset:;XDG_RUNTIME_DIR=unset:;DBUS_SESSION_BUS_ADDRESS=set:unix:path=/nonexistent/lorpavin-no-bus;SDL_VIDEODRIVER=set:offscreen;SDL_AUDIODRIVER=set:dummy")
  endif()
endforeach()
