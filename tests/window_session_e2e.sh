#!/usr/bin/env bash
# The window tests run as CTest runs them from a desktop session without a
# session bus (an X display that takes windows, no bus address, a runtime
# folder with no bus in it, a Wayland display that does not exist): they
# pass, and no window of theirs reaches that display.
#   window_session_e2e.sh BUILD_FOLDER
set -uo pipefail
build=$1
source "$(dirname "$0")/x_session.sh"
fail_logs=(ctest.log xvfb.log)
command -v Xvfb >/dev/null 2>&1 || { echo "SKIP: Xvfb is not installed (Debian package xvfb)"; exit 77; }
command -v xwininfo >/dev/null 2>&1 || fail "xwininfo is not installed (Debian package x11-utils)"

start_xvfb 1366x768x24
# start_xvfb leaves no bus address and an empty runtime folder.
unset SDL_AUDIODRIVER
export WAYLAND_DISPLAY=wayland-lorpavin-none

# A copy of CTest's lists, so that this run's logs stay out of the build's
# own Testing folder; the tests are the build's.
(cd "$build" && find . -name CTestTestfile.cmake -exec cp --parents {} "$work" \;) || fail "no CTest lists in $build"
numbers=$(ctest --test-dir "$work" --show-only=json-v1 | python3 -c '
import json, os, sys
tests = json.load(sys.stdin)["tests"]
print(",".join(str(n) for n, t in enumerate(tests, 1)
               if os.path.basename(t.get("command", [""])[0]).startswith("window_")))')
[ -n "$numbers" ] || fail "no window tests in $build"
ctest --test-dir "$work" -I "0,0,0,$numbers" -j 3 --output-on-failure >"$work/ctest.log" 2>&1 ||
    fail "the window tests fail in a desktop session without a session bus"
windows=$(xwininfo -root -children | grep -c '^ *0x')
[ "$windows" -eq 0 ] || fail "the window tests left $windows windows on the desktop's display"
echo "PASS: $(grep -o '[0-9]* tests passed.*' "$work/ctest.log")"
