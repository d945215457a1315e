#!/usr/bin/env bash
# One program's start screen in a real X server (Xvfb) at each colour depth:
# 8 bits a pixel (whose visuals SDL has no pixel format for), 15, 16 and 24.
# The window's pixels, read through the window's colormap where there is one,
# must be the headless replay's screen, scaled.
#
#   window_depth_e2e.sh PROGRAM EXECUTABLE REPLAY_TOOL PROBE DATA_DIR
#
# Exits 77 (skipped) when Xvfb is not installed.
set -uo pipefail

program=$1 executable=$2 replay=$3 probe=$4 data=$5

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed (Debian package xvfb)"
    exit 77
fi
command -v xdotool >/dev/null 2>&1 || { echo "FAIL: xdotool is not installed (Debian package xdotool)"; exit 1; }

work=$(mktemp -d)
xvfb_pid="" pid=""
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for f in "$work"/stderr "$work"/xvfb.log; do
        [ -s "$f" ] && { echo "--- $(basename "$f"):"; tail -20 "$f"; }
    done
    exit 1
}

mkdir "$work/run" "$work/replay"
cp "$data/quovelin.dat" "$data/courier.pfn" "$data/test.pfn" "$work/run/"
cp "$data/quovelin.dat" "$data/courier.pfn" "$data/test.pfn" "$work/replay/"

# The start screen; the calculator's hint row may have rotated by the time
# the window is looked at.
candidates=()
for wait in 0 4.5 9 13.5 18; do
    "$replay" "$program" --keys "wait:$wait" --dir "$work/replay" --raw "$work/expected-$wait.raw" \
        >"$work/replay.txt" 2>&1 || fail "replay: $(cat "$work/replay.txt")"
    candidates+=("$work/expected-$wait.raw")
done

export SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
for depth in 8 15 16 24; do
    Xvfb -displayfd 3 -screen 0 "1280x1024x$depth" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
    [ -s "$work/display" ] || fail "Xvfb did not start at depth $depth"
    export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"

    (cd "$work/run" && exec "$executable" >"$work/stdout" 2>"$work/stderr" </dev/null) &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$program\$" 2>/dev/null | head -1)
    [ -n "$window" ] || fail "no window titled $program appeared at depth $depth"
    "$probe" match "$window" 20000 "${candidates[@]}" >/dev/null ||
        fail "at depth $depth the window does not show the start screen"
    echo "depth $depth: the window shows the start screen"

    kill -TERM "$pid"
    wait "$pid"
    status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "$program ended with status $status at depth $depth"
    kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    : >"$work/display"
done
echo "PASS: $program at every colour depth"
