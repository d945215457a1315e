#!/usr/bin/env bash
# One program on a display smaller than its screen (Xvfb at 320 x 240): the
# window opens on the display, as large as fits with a frame; full screen
# fills the display with the whole picture, shrunk; leaving it brings the
# window back.
#
#   window_small_screen_e2e.sh PROGRAM EXECUTABLE REPLAY_TOOL PROBE DATA_DIR
#
# Exits 77 (skipped) when Xvfb is not installed.
set -uo pipefail

program=$1 executable=$2 replay=$3 probe=$4 data=$5

source "$(dirname "$0")/x_session.sh"
require_x_tools

start_screen_candidates

# "X Y W H" of the window, once it is so, within 5 s.
has_geometry() {  # "X Y W H", when
    local now=""
    for _ in $(seq 100); do
        now=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null |
            awk -F= '{ v[$1] = $2 } END { print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"] }')
        [ "$now" = "$1" ] && return 0
        sleep 0.05
    done
    fail "the window stands at [$now] $2, not at [$1]"
}

shows() {  # what it is, for the message
    "$probe" match "$window" 20000 "${candidates[@]}" >/dev/null || fail "the window does not show $1"
}

start_xvfb 320x240x24
(cd "$work/run" && exec "$executable" >"$work/stdout" 2>"$work/stderr" </dev/null) &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$program\$" 2>/dev/null | head -1)
[ -n "$window" ] || fail "no window titled $program appeared"
timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the window"

# 320 x 240 less a frame's room is 304 x 192: 256 x 192, centred.
has_geometry "32 24 256 192" "when it opens"
shows "the start screen in the window"
xdotool key alt+Return
has_geometry "0 0 320 240" "in full screen"
shows "the start screen in full screen"
xdotool key alt+Return
has_geometry "32 24 256 192" "after full screen"
shows "the start screen after full screen"
echo "320 x 240: the window fits the display and full screen shows the whole screen"

kill -TERM "$pid"
ended_with 0 "SIGTERM"
echo "PASS: $program on a 320 x 240 display"
