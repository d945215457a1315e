#!/usr/bin/env bash
# Recording a session in a real X server (Xvfb) and replaying it headless: the
# program is driven with real key events from xdotool, with pauses, while it
# records; the replay of the recording ends with the screen of the window's
# last screenshot and with the program's exit status and text. A session
# stopped from outside (a closed window, a signal) is recorded to its end
# too, and so is one ended by the fatal report. A --record that cannot be
# written, or names one of the program's own files or a symbolic link, stops
# the program before its window; a recording replaces an earlier one only
# with its first key, and a session that never starts replaces nothing.
#
#   record_e2e.sh PROGRAM EXECUTABLE REPLAY_TOOL PROBE DATA_DIR
#
# Exits 77 (skipped) when Xvfb is not installed.
set -uo pipefail

program=$1 executable=$2 replay=$3 probe=$4 data=$5

# The calculator rotates a page's hints every 4 s by the clock, and the window
# sees a rotation up to one poll (50 ms) later than the replay: every key and
# screenshot on a page stays at least 1 s clear of a multiple of 4 s since the
# page appeared (the motion page: one rotation at 4 s, the next key after
# 5.2 s; the data screen and the forces page: under 3 s). After a check, which
# takes its own time, "settle" waits until the time since the last key is
# again 1 to 3 s past a multiple of 4 s. The simulator has no clock.
# A session: "key K" presses K, "type TEXT" types it, "pause S" waits S seconds,
# "check" compares the window with the replay of the recording so far. The
# session ends with the stop key; a short one is ended from outside.
case $program in
    quovelin)
        session=(pause 1.2 key 3 pause 1.5 key 3 pause 0.8 type 12.5 key Return pause 1.0 key Escape
                 pause 0.8 key 1 pause 5.2 check settle key Escape pause 0.7 key 2 pause 1.5 check settle
                 key space pause 1.0)
        stop_key=Escape
        # Stopped from outside, first on the motion page after its first
        # rotation (the screenshot and the stop follow within half a second):
        # only the time recorded before the stop shows the rotation in the
        # replay; then, shorter, on the forces page.
        outside_session=(pause 0.7 key 1 pause 5.3 settle)
        short_session=(pause 0.5 key 2 pause 1.2)
        outside_stops=(close HUP)
        ;;
    darnepok)
        session=(pause 0.8 key Right pause 0.6 key Right pause 1.1 key Right pause 0.5 check key Left
                 pause 0.9 key Left pause 0.4 key Right pause 0.7)
        stop_key=Escape
        outside_session=(pause 0.7 key Right pause 0.8 key Right pause 1.0)
        short_session=(pause 0.5 key Right pause 0.5)
        outside_stops=(TERM INT)
        ;;
    *) echo "FAIL: unknown program $program"; exit 1 ;;
esac
# Screens the window may show after the recording so far: it may have
# rotated the page's hint up to twice since the last key.
hint_rotations=0
[ "$program" = quovelin ] && hint_rotations=2

source "$(dirname "$0")/x_session.sh"
fail_logs=(stderr session.keys xvfb.log)
require_x_tools

start_xvfb
# Screenshots land in the program's folder or the user's pictures folder.
export HOME="$work/home"
mkdir "$HOME"

for dir in run replay; do
    mkdir "$work/$dir"
    cp "$data/quovelin.dat" "$data/courier.pfn" "$data/test.pfn" "$work/$dir/"
done

# 1. A recording that cannot be written (no such folder, a folder, a named
# pipe, no FILE at all): one line, a non-zero status, and no window: without a
# display the program would otherwise say that it has none.
mkfifo "$work/pipe"
for bad in "$work/no/such/folder/x.keys" "$work/run" "$work/pipe" ""; do
    (cd "$work/run" && exec env -u DISPLAY "$executable" --record ${bad:+"$bad"} >"$work/stdout" 2>"$work/stderr" </dev/null) &
    pid=$!
    ended_with "$([ -z "$bad" ] && echo 2 || echo 1)" "--record [$bad]"
    case $bad in
        "") reason="--record needs a FILE" ;; */pipe) reason="not a regular file" ;;
        */run) reason="Is a directory" ;; *) reason="No such file or directory" ;;
    esac
    [ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q -- "$reason" "$work/stderr" ||
        fail "--record [$bad] said [$(cat "$work/stderr")]"
done
echo "a --record that cannot be written: one line, no window"

# A recording replaces nothing it must not, and nothing before its session
# starts: the program's own files (by name, by path, by a second name), a
# symbolic link planted in a shared folder (its target untouched), a file that
# takes no write. Each is refused with one line before the window, and the
# file and its folder are left as they were.
own_files=(courier.pfn)
[ "$program" = quovelin ] && own_files=(quovelin.dat courier.pfn)
[ "$program" = darnepok ] && own_files=(test.pfn)
mkdir -m 1777 "$work/shared"
echo "the victim's own file" >"$work/victim.txt"
ln -s "$work/victim.txt" "$work/shared/session.keys"
ln "$work/run/${own_files[0]}" "$work/run/second-name.keys"
refusals=()
for f in "${own_files[@]}"; do refusals+=("$f" "program's own file" "./$f" "program's own file" "$work/run/$f" "program's own file"); done
refusals+=(second-name.keys "program's own file" "$work/shared/session.keys" "symbolic link"
           /proc/version "")
listing() { (cd "$1" && ls -A | sort && cat -- * 2>/dev/null | cksum); }
for ((i = 0; i < ${#refusals[@]}; i += 2)); do
    bad=${refusals[i]} reason=${refusals[i + 1]}
    before_run=$(listing "$work/run") before_shared=$(listing "$work/shared") before_victim=$(cksum <"$work/victim.txt")
    (cd "$work/run" && exec env -u DISPLAY "$executable" --record "$bad" >"$work/stdout" 2>"$work/stderr" </dev/null) &
    pid=$!
    ended_with 1 "--record $bad"
    [ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q "cannot record to $bad: .*$reason" "$work/stderr" ||
        fail "--record $bad said [$(cat "$work/stderr")]"
    [ "$(listing "$work/run")" = "$before_run" ] && [ "$(listing "$work/shared")" = "$before_shared" ] &&
        [ "$(cksum <"$work/victim.txt")" = "$before_victim" ] || fail "--record $bad changed a file"
done
rm "$work/run/second-name.keys"
echo "the program's own files, a planted symbolic link, /proc/version: refused, left as they were"

# A session that never starts (no display) leaves an earlier recording as it
# was, and no new file beside it.
mkdir "$work/earlier"
printf '# %s --clock 10:00:00.00\nwait:1.00 Esc\n' "$program" >"$work/earlier/session.keys"
before=$(listing "$work/earlier")
(cd "$work/run" && exec env -u DISPLAY "$executable" --record "$work/earlier/session.keys" >"$work/stdout" 2>"$work/stderr" </dev/null) &
pid=$!
ended_with 1 "no display"
grep -q "cannot open a window" "$work/stderr" || fail "with no display the program said [$(cat "$work/stderr")]"
[ "$(listing "$work/earlier")" = "$before" ] || fail "a session that never started changed [$(ls -A "$work/earlier")]"
echo "a session that never starts: the earlier recording left as it was"

start_recording() {  # file
    (cd "$work/run" && exec "$executable" unused --record "$1" also-unused >"$work/stdout" 2>"$work/stderr" </dev/null) &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$program\$" 2>/dev/null | head -1)
    [ -n "$window" ] || fail "no window titled $program appeared"
    timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the window"
}

replay_file() {  # key file, raw screen file; the tool's report goes beside it
    "$replay" "$program" --keys-file "$1" --dir "$work/replay" --raw "$2" >"$2.txt" 2>"$2.err" ||
        fail "replay of $1: $(cat "$2.err")"
}

# The window shows what the replay of the recording so far shows. Written as
# the session goes, the recording holds every key pressed.
check_window() {  # recording
    local candidates=() k
    for k in $(seq 0 "$hint_rotations"); do
        cp "$1" "$work/so-far.keys"
        [ "$k" -gt 0 ] && echo "wait:$((k * 9 / 2)).$((k * 9 % 2 * 5))" >>"$work/so-far.keys"
        replay_file "$work/so-far.keys" "$work/so-far-$k.raw"
        candidates+=("$work/so-far-$k.raw")
    done
    "$probe" match "$window" 20000 "${candidates[@]}" >/dev/null ||
        fail "the window does not show the replay of the recording so far: $(tail -1 "$1")"
}

now() { date +%s.%N; }

settle() {  # until 1 to 3 s past a multiple of 4 s since the last key
    local pause
    pause=$(awk -v t="$(now)" -v k="$last_key" 'BEGIN {
        phase = (t - k) % 4; if (phase < 1) print 1 - phase; else if (phase > 3) print 5 - phase; else print 0 }')
    sleep "$pause"
}

run_session() {  # recording, then the session's steps
    local recording=$1
    shift
    while [ $# -gt 0 ]; do
        case $1 in
            key) xdotool key "$2" || fail "xdotool key $2"; last_key=$(now); shift 2 ;;
            settle) settle; shift ;;
            type) xdotool type --delay 150 "$2" || fail "xdotool type $2"; shift 2 ;;
            pause) sleep "$2"; shift 2 ;;
            check) check_window "$recording"; shift ;;
        esac
    done
}

screenshot() {  # sets shot to the file Print Screen saved
    find "$work/run" "$HOME" -name "$program-*.png" -delete
    xdotool key Print
    for _ in $(seq 100); do
        shot=$(find "$work/run" "$HOME" -name "$program-*.png" | head -1)
        [ -n "$shot" ] && break
        sleep 0.05
    done
    [ -n "$shot" ] || fail "Print Screen saved no screenshot"
    sleep 0.3
}

# New files a recording left beside its file.
leftovers() { find "$work" -name '.*.keys.*'; }

# 2. The session, ended with the program's own stop key after a screenshot.
# It replaces an earlier recording with its first key, and not before.
echo "an earlier recording" >"$work/session.keys"
start_recording "$work/session.keys"
[ "$(cat "$work/session.keys")" = "an earlier recording" ] && [ -n "$(leftovers)" ] ||
    fail "before its first key the recording is [$(cat "$work/session.keys")], beside it [$(leftovers)]"
run_session "$work/session.keys" "${session[@]}"
screenshot
xdotool key "$stop_key"
ended_with 0 "its stop key"
head -1 "$work/session.keys" | grep -Eq "^# $program --clock [0-2][0-9]:[0-5][0-9]:[0-5][0-9]\.[0-9]{2}$" ||
    fail "the recording starts [$(head -1 "$work/session.keys")]"
# Every key pressed is in the recording, the stop key too ("text" counts its
# characters; the session types no space and no quote).
pressed=$(echo "${session[@]} key $stop_key" |
    awk '{ for (i = 1; i < NF; i++) { if ($i == "key") n++; if ($i == "type") n += length($(i + 1)) } } END { print n }')
recorded=$(grep -v "^#" "$work/session.keys" |
    awk '{ for (i = 1; i <= NF; i++) if ($i !~ /^wait:/) n += ($i ~ /^".+"$/) ? length($i) - 2 : 1 } END { print n }')
[ "$recorded" -eq "$pressed" ] || fail "$pressed keys pressed, $recorded recorded"
waits=$(grep -o "wait:[0-9.]*" "$work/session.keys" | wc -l)
replay_file "$work/session.keys" "$work/final.raw"
"$probe" png "$shot" "$work/final.raw" || fail "the replay of the recording does not end with the last screenshot"
[ "$(tail -1 "$work/final.raw.txt")" = "exit: 0" ] || fail "the replay ended [$(tail -1 "$work/final.raw.txt")]"
head -n -2 "$work/final.raw.txt" | cmp -s - "$work/stdout" ||
    fail "the replay printed [$(cat "$work/final.raw.txt")], the program [$(cat "$work/stdout")]"
[ -z "$(leftovers)" ] || fail "the session left [$(leftovers)]"
echo "session of $(grep -c . "$work/session.keys") lines, $waits waits: the replay ends as the window did"

# 3. Stopped from outside: the recording ends with stop, after the time up to
# it, and its replay ends with the window's last screenshot and stops the
# program the same way.
for how in "${outside_stops[@]}"; do
    start_recording "$work/outside.keys"
    if [ "$how" = "${outside_stops[0]}" ]; then
        run_session "$work/outside.keys" "${outside_session[@]}"
    else
        run_session "$work/outside.keys" "${short_session[@]}"
    fi
    screenshot
    if [ "$how" = close ]; then "$probe" close "$window" || fail "cannot close the window"; else kill -"$how" "$pid"; fi
    ended_with 0 "$how"
    tail -1 "$work/outside.keys" | grep -Eq "^wait:[0-9]+\.[0-9]{2} stop$" ||
        fail "after $how the recording ends [$(tail -1 "$work/outside.keys")]"
    replay_file "$work/outside.keys" "$work/outside.raw"
    "$probe" png "$shot" "$work/outside.raw" || fail "after $how the replay does not end with the last screenshot"
    [ "$(tail -1 "$work/outside.raw.txt")" = "exit: 0" ] || fail "the replay after $how ended [$(tail -1 "$work/outside.raw.txt")]"
    head -n -2 "$work/outside.raw.txt" | cmp -s - "$work/stdout" ||
        fail "the replay after $how printed [$(cat "$work/outside.raw.txt")], the program [$(cat "$work/stdout")]"
    echo "stopped by $how: recorded to the end"
done

# 4. The calculator's fatal report (a zero quay height divides by zero on the
# motion page): the key that ends it is recorded, and the replay ends with the
# report's screen and status.
if [ "$program" = quovelin ]; then
    printf '0\r\n10\r\n5.837\r\n10000\r\n10\r\n' >"$work/run/quovelin.dat"
    cp "$work/run/quovelin.dat" "$work/replay/quovelin.dat"
    start_recording "$work/fatal.keys"
    run_session "$work/fatal.keys" pause 0.7 key 1 pause 1.0
    screenshot
    xdotool key x
    ended_with 1 "the fatal report"
    tail -1 "$work/fatal.keys" | grep -Eq "^wait:[0-9]+\.[0-9]{2} x$" || fail "the report's key is not recorded"
    replay_file "$work/fatal.keys" "$work/fatal.raw"
    [ "$(tail -1 "$work/fatal.raw.txt")" = "exit: 1" ] || fail "the replay of the report ended [$(tail -1 "$work/fatal.raw.txt")]"
    # The key moves the report's text window on a line: the screenshot is
    # compared with the replay's screen just before the key.
    sed '$ s|x$|snap:'"$work"'/report.raw x|' "$work/fatal.keys" >"$work/fatal-snap.keys"
    replay_file "$work/fatal-snap.keys" "$work/fatal-snap.raw"
    "$probe" png "$shot" "$work/report.raw" || fail "the replay does not show the report's screen"
    echo "the fatal report: recorded to its key"
fi

[ -z "$(leftovers)" ] || fail "the sessions left [$(leftovers)]"
echo "PASS: $program recorded and replayed"
