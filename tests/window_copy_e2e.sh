#!/usr/bin/env bash
# The screen's text copied from the window: Ctrl+Shift+C and Ctrl+Insert put
# it on the clipboard in UTF-8, read back with xclip, as the replay of the same
# keys writes it; the title says so for a few seconds; neither key reaches the
# program.
#
#   window_copy_e2e.sh PROGRAM EXECUTABLE REPLAY_TOOL PROBE DATA_DIR
#
# Exits 77 (skipped) when Xvfb is not installed.
set -uo pipefail

program=$1 executable=$2 replay=$3 probe=$4 data=$5

# A screen that the clock leaves alone: the simulator's third step, and the
# calculator's entry field for the quay height, where a typed C would show.
case $program in
    darnepok) keys=(Right Right) ;;
    quovelin) keys=(3 1) ;;
    *) echo "FAIL: unknown program $program"; exit 1 ;;
esac

source "$(dirname "$0")/x_session.sh"
require_x_tools
command -v xclip >/dev/null 2>&1 || fail "xclip is not installed (Debian package xclip)"
fail_logs=(stderr xvfb.log replay.txt)

mkdir "$work/run" "$work/replay"
cp "$data/quovelin.dat" "$data/courier.pfn" "$data/test.pfn" "$work/run/"
cp "$data/quovelin.dat" "$data/courier.pfn" "$data/test.pfn" "$work/replay/"
"$replay" "$program" --keys "${keys[*]}" --dir "$work/replay" --raw "$work/expected.raw" \
    --text "$work/expected.txt" >"$work/replay.txt" 2>&1 || fail "replay of [${keys[*]}]"
grep -q '[^ ]' "$work/expected.txt" || fail "the replay's screen text is empty"

start_xvfb
(cd "$work/run" && exec "$executable" >"$work/stdout" 2>"$work/stderr" </dev/null) &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$program\$" 2>/dev/null | head -1)
[ -n "$window" ] || fail "no window titled $program appeared"
timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the window"
for key in "${keys[@]}"; do xdotool key "$key" || fail "xdotool key $key"; done

shows() {  # what it is, for the message
    "$probe" match "$window" 20000 "$work/expected.raw" >/dev/null || fail "the window does not show $1"
}

title_is() {  # title, when
    local now=""
    for _ in $(seq 200); do
        now=$(xdotool getwindowname "$window")
        [ "$now" = "$1" ] && return 0
        sleep 0.05
    done
    fail "the title is [$now] $2, not [$1]"
}

shows "the screen after [${keys[*]}]"
for copy in ctrl+shift+c ctrl+Insert; do
    # Something else on the clipboard first; xclip keeps it until the program
    # takes the clipboard over. xclip returns before the process it leaves
    # behind has taken the clipboard: on a busy machine the clipboard may
    # still hold the program's text for a moment.
    printf 'earlier text' | xclip -selection clipboard -i || fail "xclip cannot take the clipboard"
    for _ in $(seq 100); do
        [ "$(timeout 5 xclip -selection clipboard -o 2>/dev/null)" = "earlier text" ] && break
        sleep 0.05
    done
    [ "$(timeout 5 xclip -selection clipboard -o)" = "earlier text" ] || fail "the clipboard does not hold xclip's text"
    xdotool key "$copy" || fail "xdotool key $copy"
    title_is "$program: tekst gekopieerd" "after $copy"
    timeout 10 xclip -selection clipboard -o -t UTF8_STRING >"$work/copied.txt" ||
        fail "xclip cannot read the clipboard after $copy"
    cmp -s "$work/copied.txt" "$work/expected.txt" ||
        fail "after $copy the clipboard holds [$(cat "$work/copied.txt")], not [$(cat "$work/expected.txt")]"
    shows "the same screen after $copy"
    echo "$copy: the clipboard holds the screen's text ($(wc -l <"$work/expected.txt") lines)"
done
title_is "$program" "a while after the copies"

"$probe" close "$window" || fail "cannot send the close request"
ended_with 0 "its window was closed"
echo "PASS: $program's screen text copied"
