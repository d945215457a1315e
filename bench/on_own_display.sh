#!/usr/bin/env bash
# Runs a command on a virtual X server of its own (Xvfb) with one screen of
# the given size, in a session of its own: no Wayland display, no session
# bus, an empty runtime folder and SDL's silent audio driver, so that nothing
# it does reaches the user's display or desktop session. The server ends
# with the command, whose status is the script's.
#
#   bench/on_own_display.sh WIDTHxHEIGHTxDEPTH COMMAND...
set -euo pipefail

screen=$1
shift
command -v Xvfb >/dev/null || { echo "on_own_display: Xvfb is not installed (Debian package xvfb)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb chooses a free display and writes its number once it accepts clients;
# it keeps running between the benchmarks' windows (-noreset).
: >"$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "on_own_display: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }

export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER DBUS_SESSION_BUS_ADDRESS
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
export SDL_AUDIODRIVER=dummy
"$@"
