# Sourced by the tests that run the programs in a virtual X server (Xvfb):
# a scratch folder $work removed at the end together with the program ($pid)
# and the server ($xvfb_pid), `fail` with the logs, and the server started on
# a free display. A test lists in fail_logs the files of $work that `fail`
# shows (stderr and xvfb.log unless it says otherwise).

work=$(mktemp -d)
xvfb_pid="" pid=""
fail_logs=(stderr xvfb.log)

x_session_cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap x_session_cleanup EXIT

fail() {
    echo "FAIL: $*"
    for f in "${fail_logs[@]}"; do
        [ -s "$work/$f" ] && { echo "--- $f:"; tail -20 "$work/$f"; }
    done
    exit 1
}

# Waits up to 15 s for the program ($pid, named $program) to end and fails
# unless it ends with the expected status: ended_with STATUS HOW_IT_WAS_ENDED.
ended_with() {
    local status
    for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$pid" 2>/dev/null && fail "$program still runs 15 s after $2"
    wait "$pid"
    status=$?
    pid=""
    [ "$status" -eq "$1" ] || fail "$program ended with status $status after $2, not $1"
}

# Skips the test (status 77) without Xvfb; fails without xdotool.
require_x_tools() {
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "SKIP: Xvfb is not installed (Debian package xvfb)"
        exit 77
    fi
    command -v xdotool >/dev/null 2>&1 || fail "xdotool is not installed (Debian package xdotool)"
}

# Starts Xvfb with one screen of the given size (1920x1080x24 unless given)
# and points DISPLAY, SDL and the bell at it: SDL's silent audio driver
# makes the tones and sounds nothing. The session is the test's own, as a
# desktop without a session bus has it: no bus address, an empty runtime
# folder, no Wayland display.
start_xvfb() {  # [SCREEN [XVFB_ARGUMENTS...]]
    local screen=${1:-1920x1080x24}
    shift || true
    : >"$work/display"
    # Xvfb chooses a free display and writes its number once it accepts clients.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
    [ -s "$work/display" ] || fail "Xvfb did not start (screen $screen)"
    export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER DBUS_SESSION_BUS_ADDRESS
    mkdir -p -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR=$work/runtime
    export SDL_AUDIODRIVER=dummy
}

stop_xvfb() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
}

# The data folders run/ (the program's) and replay/ (the replay tool's) in
# $work with the files of $data, and in candidates the raw start screens of
# $program that $replay gives: the calculator's hint row may have rotated by
# the time the window is looked at.
start_screen_candidates() {
    mkdir "$work/run" "$work/replay"
    cp "$data/quovelin.dat" "$data/courier.pfn" "$data/test.pfn" "$work/run/"
    cp "$data/quovelin.dat" "$data/courier.pfn" "$data/test.pfn" "$work/replay/"
    candidates=()
    for wait in 0 4.5 9 13.5 18; do
        "$replay" "$program" --keys "wait:$wait" --dir "$work/replay" --raw "$work/expected-$wait.raw" \
            >"$work/replay.txt" 2>&1 || fail "replay: $(cat "$work/replay.txt")"
        candidates+=("$work/expected-$wait.raw")
    done
}
