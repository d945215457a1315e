#!/usr/bin/env bash
# One program's start screen in a real X server (Xvfb) at each colour depth:
# 8 bits a pixel and 30 (whose visuals SDL has no pixel format for), 15, 16
# and 24; at 24 once more with no shared memory (MIT-SHM) between X server and
# program, as over a network; and at 30 once more in a DirectColor visual,
# whose colormap says what each channel's value shows.
# The window's pixels, read through the window's colormap where there is one,
# must be the headless replay's screen, scaled.
#
#   window_depth_e2e.sh PROGRAM EXECUTABLE REPLAY_TOOL PROBE DATA_DIR
#
# Exits 77 (skipped) when Xvfb is not installed.
set -uo pipefail

program=$1 executable=$2 replay=$3 probe=$4 data=$5

source "$(dirname "$0")/x_session.sh"
require_x_tools

start_screen_candidates

for setting in 8 15 16 24 24-without-shared-memory 30 30-directcolor; do
    depth=${setting%%-*}
    extra=()
    case $setting in
        *-without-shared-memory) extra=(-extension MIT-SHM) ;;
        *-directcolor) extra=(-cc 5) ;;
    esac
    start_xvfb "1280x1024x$depth" "${extra[@]}"

    (cd "$work/run" && exec "$executable" >"$work/stdout" 2>"$work/stderr" </dev/null) &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$program\$" 2>/dev/null | head -1)
    [ -n "$window" ] || fail "no window titled $program appeared at depth $setting"
    "$probe" match "$window" 20000 "${candidates[@]}" >/dev/null ||
        fail "at depth $setting the window does not show the start screen"
    echo "depth $setting: the window shows the start screen"

    kill -TERM "$pid"
    wait "$pid"
    status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "$program ended with status $status at depth $setting"
    stop_xvfb
done
echo "PASS: $program at every colour depth"
