#!/usr/bin/env bash
# One program in a real X server (Xvfb): real key events from xdotool, the
# window's pixels compared, scaled back down, with the headless replay of the
# same keys; resizing, full screen, screenshots, closing the window, SIGTERM,
# and a start with no display at all. (bench/measure_window.sh measures the
# processor time the window takes while it waits.)
#
#   window_e2e.sh PROGRAM EXECUTABLE REPLAY_TOOL PROBE DATA_DIR
#
# Exits 77 (skipped) when Xvfb is not installed.
set -uo pipefail

program=$1 executable=$2 replay=$3 probe=$4 data=$5

# Keys typed one after the other; after each the window must show what the
# replay of the keys so far shows. The data screen's entry field gets a typed
# value ("3", "1", "7", Enter) that the motion page then uses.
case $program in
    darnepok) steps=(Left Right Right Right Left) ;;
    quovelin) steps=(2 Space 3 1 7 Enter Esc 4 Space 1) ;;
    *) echo "FAIL: unknown program $program"; exit 1 ;;
esac
# The calculator's pages rotate their hints every four seconds by the clock:
# a capture may come after some rotations on the page it shows.
hint_rotations=0
[ "$program" = quovelin ] && hint_rotations=5

source "$(dirname "$0")/x_session.sh"
require_x_tools

start_xvfb
unset XDG_PICTURES_DIR

for dir in run replay; do
    mkdir "$work/$dir"
    cp "$data/quovelin.dat" "$data/courier.pfn" "$data/test.pfn" "$work/$dir/"
done

# The replay's screen after a key script, as raw colour numbers.
expect() {  # script, output file
    "$replay" "$program" --keys "$1" --dir "$work/replay" --raw "$2" >"$2.txt" 2>&1 ||
        fail "replay of [$1]: $(cat "$2.txt")"
}

# The screens the window may show after a key script.
candidates=()
expect_after() {  # script
    candidates=()
    local k script
    for k in $(seq 0 "$hint_rotations"); do
        script=$1
        [ "$k" -gt 0 ] && script="$1 wait:$((k * 9 / 2)).$((k * 9 % 2 * 5))"
        expect "$script" "$work/expected-$k.raw"
        candidates+=("$work/expected-$k.raw")
    done
}

xdotool_key() {  # a key script token as an X key name
    case $1 in
        Esc) echo Escape ;; Enter) echo Return ;; Space) echo space ;; Bksp) echo BackSpace ;;
        Del) echo Delete ;; Ins) echo Insert ;; PgUp) echo Prior ;; PgDn) echo Next ;;
        .) echo period ;; ,) echo comma ;; -) echo minus ;;
        *) echo "$1" ;;
    esac
}

start_program() {
    (cd "$work/run" && HOME="$work/home" XDG_CONFIG_HOME="$work/config" exec "$executable" \
        >"$work/stdout" 2>"$work/stderr" </dev/null) &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$program\$" 2>/dev/null | head -1)
    [ -n "$window" ] || fail "no window titled $program appeared"
    timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the window"
}

resize_to() {  # width, height
    xdotool windowsize --sync "$window" "$1" "$2" 2>/dev/null || xdotool windowsize "$window" "$1" "$2"
}

has_size() {  # "W x H", when
    local w h
    for _ in $(seq 100); do
        read -r w h < <("$probe" size "$window")
        [ "$w x $h" = "$1" ] && return 0
        sleep 0.05
    done
    fail "the window is $w x $h $2, not $1"
}

shows() {  # what it is, for the message
    "$probe" match "$window" 20000 "${candidates[@]}" >/dev/null || fail "the window does not show $1"
}

# The closing notice, as the replay's normal stop prints it.
"$replay" "$program" --keys Esc --dir "$work/replay" >"$work/stop.txt" 2>&1 || fail "replay of a stop"
head -n -2 "$work/stop.txt" >"$work/closing.txt"

# 1. The start screen, at twice the size on 1920 x 1080: a whole scale that comes
# within 10% of 90% of the screen.
start_program
read -r width height < <("$probe" size "$window")
[ "$width x $height" = "1280 x 960" ] || fail "the window is $width x $height, not 1280 x 960"
expect_after ""
shows "the start screen"

# 2. Keys, one at a time.
typed=""
for key in "${steps[@]}"; do
    typed="${typed:+$typed }$key"
    expect_after "$typed"
    xdotool key "$(xdotool_key "$key")" || fail "xdotool key $key"
    shows "the screen after keys [$typed]"
done
echo "keys [$typed]: the window showed the replay's screens"

# 3. Resizing and full screen.
# Resized: the picture as large as it fits, centred, black bars round it.
for size in "1500 1000" "900 700" "1280 960"; do
    resize_to $size
    shows "the screen in a window resized to $size"
done

# Full screen (Alt+Enter) fills the screen's height; leaving it brings back
# the size the window had, here one set by hand with no window manager.
resize_to 1000 750
xdotool key alt+Return
has_size "1920 x 1080" "in full screen"
shows "the screen in full screen"
xdotool key alt+Return
has_size "1000 x 750" "after full screen"
shows "the screen after full screen"
resize_to 1280 960

# 4. Print Screen, and F12 for desktops that keep Print Screen to themselves,
# save the screen in the pictures folder, made for it, under names that never
# meet; the title says where for a few seconds. Neither is a key.
pictures="$work/home/Pictures"
shot_number=0
title=""
title_becomes() {  # the title expected within 5 s
    for _ in $(seq 100); do
        title=$(xdotool getwindowname "$window")
        [ "$title" = "$1" ] && return 0
        sleep 0.05
    done
    return 1
}
screenshot_by() {  # key
    local shot="" title
    shot_number=$((shot_number + 1))
    xdotool key "$1"
    for _ in $(seq 100); do
        [ "$(ls "$pictures"/*.png 2>/dev/null | wc -l)" -ge "$shot_number" ] && break
        sleep 0.05
    done
    shot=$(ls -t "$pictures"/*.png 2>/dev/null | head -1)
    [ "$(ls "$pictures"/*.png 2>/dev/null | wc -l)" -eq "$shot_number" ] ||
        fail "$1 made no new picture in $pictures: [$(ls "$pictures" 2>&1)]"
    [[ $(basename "$shot") =~ ^$program-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.png$ ]] || fail "screenshot named $(basename "$shot")"
    # The title follows the picture's file (a moment later under emulation).
    title_becomes "$program: screenshot saved as ~/Pictures/$(basename "$shot")" || fail "after $1 the title is [$title]"
    sleep 0.2
    local ok=""
    for c in "${candidates[@]}"; do "$probe" png "$shot" "$c" 2>/dev/null && ok=yes && break; done
    [ -n "$ok" ] || { "$probe" png "$shot" "${candidates[0]}"; fail "the screenshot is not the screen"; }
    shows "the same screen after $1"
}
screenshot_by Print
screenshot_by F12
[ -z "$(ls "$work/run"/*.png 2>/dev/null)" ] || fail "a screenshot went into the program's folder"
for _ in $(seq 120); do [ "$(xdotool getwindowname "$window")" = "$program" ] && break; sleep 0.05; done
[ "$(xdotool getwindowname "$window")" = "$program" ] || fail "the title stayed [$(xdotool getwindowname "$window")]"

# In full screen, where the title is hidden, the screenshot's notice shows
# for about 4 s in the black bar left of the picture (1440 x 1080 on
# 1920 x 1080: bars of 240), white on black; the picture and the file stay
# the screen's.
xdotool key alt+Return
has_size "1920 x 1080" "in full screen for a screenshot"
shows "the screen in full screen before a screenshot"
shot_number=$((shot_number + 1))
xdotool key F12
pressed=$(date +%s%N)
notice=0
for _ in $(seq 100); do
    notice=$("$probe" lit "$window" 0 0 240 1080) || fail "cannot capture the full screen"
    [ "$notice" -gt 0 ] && break
    sleep 0.05
done
[ "$notice" -gt 0 ] || fail "no notice in the bar left of the picture after F12 in full screen"
[ "$("$probe" lit "$window" 1680 0 240 1080)" -eq 0 ] || fail "the notice reached the bar right of the picture"
shot=$(ls -t "$pictures"/*.png 2>/dev/null | head -1)
[ "$(ls "$pictures"/*.png 2>/dev/null | wc -l)" -eq "$shot_number" ] || fail "F12 in full screen made no picture"
ok=""
for c in "${candidates[@]}"; do "$probe" png "$shot" "$c" 2>/dev/null && ok=yes && break; done
[ -n "$ok" ] || fail "the screenshot taken in full screen is not the screen"
# Still there 2 s after the key; a check that a busy machine made later than
# 3.5 s after it says nothing of the notice's time.
ms_since_key() { echo $((($(date +%s%N) - pressed) / 1000000)); }
if [ "$(ms_since_key)" -lt 2000 ]; then
    sleep "$(awk -v ms="$(ms_since_key)" 'BEGIN { printf "%.3f", (2000 - ms) / 1000 }')"
fi
still=$("$probe" lit "$window" 0 0 240 1080)
checked=$(ms_since_key)
[ "$still" -gt 0 ] || [ "$checked" -ge 3500 ] || fail "the notice went within $checked ms of the key"
shows "the screen in full screen once the notice has gone"
echo "full screen: the screenshot's notice showed $notice pixels beside the picture, and went"
xdotool key alt+Return
has_size "1280 x 960" "after the full-screen screenshot"
shows "the screen after the full-screen screenshot"

# 5. Closing the window is the program's normal stop.
"$probe" close "$window" || fail "cannot send the close request"
ended_with 0 "its window was closed"
cmp -s "$work/stdout" "$work/closing.txt" || fail "closing the window printed [$(cat "$work/stdout")]"

# 6. So is SIGTERM. Before it, a pictures folder whose status cannot be read
# (under a symbolic-link loop) gives way to the current folder.
mkdir -p "$work/config"
ln -s loop "$work/loop"
echo "XDG_PICTURES_DIR=\"$work/loop/Pictures\"" >"$work/config/user-dirs.dirs"
start_program
expect_after ""
shows "the start screen again"
xdotool key Print
for _ in $(seq 100); do [ -n "$(ls "$work/run"/*.png 2>/dev/null)" ] && break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null || fail "Print Screen with the pictures folder under a link loop ended $program"
shot=$(ls "$work/run"/*.png 2>/dev/null | head -1)
[ -n "$shot" ] || fail "with the pictures folder under a link loop, no picture in the current folder"
title_becomes "$program: screenshot saved as $shot" || fail "after a link loop's Print Screen the title is [$title]"
kill -TERM "$pid"
ended_with 0 "SIGTERM"
cmp -s "$work/stdout" "$work/closing.txt" || fail "SIGTERM printed [$(cat "$work/stdout")]"

# 7. No display: one line on standard error, status 1, at once.
(cd "$work/run" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$executable" >"$work/stdout" 2>"$work/stderr" </dev/null) &
pid=$!
ended_with 1 "starting with no display"
[ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q "no X11 or Wayland display" "$work/stderr" ||
    fail "with no display, standard error said [$(cat "$work/stderr")]"

echo "PASS: $program in a window"
