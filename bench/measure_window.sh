#!/usr/bin/env bash
# The window figures, for both programs and a bare SDL program in the same run
# under a virtual X server (Xvfb): exec to first frame, idle CPU and wake-ups
# while waiting (with the X server's own CPU), peak memory, and key to final
# frame. Frames are timed from the X server's change notifications
# (bench/frame_watch); CPU time and voluntary context switches come from /proc.
#
#   bench/measure_window.sh [BUILD_DIR]     (RUNS=9 IDLE_SECONDS=20 by default)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source_dir/build-bench}" && pwd)
runs=${RUNS:-9}
idle_seconds=${IDLE_SECONDS:-20}
watch=$build/bench/frame_watch
bare=$build/bench/bare_sdl
quovelin=$build/calculator/quovelin
darnepok=$build/simulator/darnepok
for f in "$watch" "$bare" "$quovelin" "$darnepok"; do
    [ -x "$f" ] || { echo "measure_window: $f is missing (build with the benchmarks)" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "measure_window: Xvfb is not installed (Debian package xvfb)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid="" started=()
cleanup() {
    for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    exec 3<&-
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and names it on a pipe: no race with other servers.
# A screen wide enough for the bare program's window beside a program's
# centred one, both wholly visible; its height is that of a 1920x1080 screen,
# which sets the programs' window size.
exec 3< <(Xvfb -displayfd 1 -screen 0 3840x1080x24 -nolisten tcp -noreset 2>/dev/null & echo "pid $!")
read -r _ xvfb_pid <&3
read -r number <&3 || { echo "measure_window: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$number
# A session of its own, as bench/on_own_display.sh gives: nothing reaches the
# user's display, Wayland compositor, session bus or sound.
unset WAYLAND_DISPLAY SDL_VIDEODRIVER DBUS_SESSION_BUS_ADDRESS
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
export SDL_AUDIODRIVER=dummy
"$watch" ready
# The programs find their files in the folder they run in.
cp -r "$source_dir/data/." "$work/"
cd "$work"

median() { sort -g | awk '{v[NR]=$1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s+=$1} END {print s+0}'; }
# Wake-ups are the voluntary context switches: each is a sleep that ended. A
# busy machine adds involuntary ones, which the program does not cause.
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {s+=$2} END {print s+0}'; }
peak_kb() { awk '/VmHWM/ {print $2}' /proc/"$1"/status; }

# start NAME COMMAND...: sets pid, window, size; records the start-up figures.
declare -A frame_ms map_ms
start() {
    local name=$1 line
    shift
    line=$("$watch" start -- "$@")
    set -- $line
    map_ms[$name]+="$2 " frame_ms[$name]+="$4 " pid=$6 window=$8 size=${10}
    started+=("$pid")
}
stop() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
# key KEY: types it and adds key-to-final-frame to the named list.
declare -A final_ms batches
key() {
    local name=$1 k=$2 line
    line=$("$watch" key "$window" "$k")
    set -- $line
    final_ms[$name]+="$4 " batches[$name]+="$6 "
}
# idle NAME: CPU of the program and of the X server, and the program's
# wake-ups, over idle_seconds of waiting.
declare -A idle_cpu idle_x idle_wakes peak
idle() {
    local name=$1 c0 x0 s0 c1 x1 s1
    sleep 1
    c0=$(cpu_ns "$pid") x0=$(cpu_ns "$xvfb_pid") s0=$(switches "$pid")
    sleep "$idle_seconds"
    c1=$(cpu_ns "$pid") x1=$(cpu_ns "$xvfb_pid") s1=$(switches "$pid")
    idle_cpu[$name]=$(awk -v d=$((c1 - c0)) -v t="$idle_seconds" 'BEGIN {printf "%.3f", d / (t * 1e7)}')
    idle_x[$name]=$(awk -v d=$((x1 - x0)) -v t="$idle_seconds" 'BEGIN {printf "%.3f", d / (t * 1e7)}')
    idle_wakes[$name]=$(awk -v d=$((s1 - s0)) -v t="$idle_seconds" 'BEGIN {printf "%.1f", d / t}')
}

echo "measuring the window under Xvfb ($runs runs, ${idle_seconds} s idle)..." >&2
# Start-up, interleaved so that all three see the same machine.
start quovelin "$quovelin"
stop
bare_size=${size/x/ }
for _ in $(seq "$runs"); do
    start bare "$bare" $bare_size && stop
    start quovelin "$quovelin" && stop
    start darnepok "$darnepok" && stop
done

# Keys: menu -> motion page -> menu, simulator steps, the bare program's
# redraw. The calculator's keys and the bare program's take turns, both
# windows open, so that both see the machine in the same state.
start bare "$bare" $bare_size 0 0
bare_pid=$pid bare_window=$window
start quovelin "$quovelin"
sleep 0.5
for _ in $(seq "$runs"); do
    key menu_to_motion 1
    window=$bare_window key bare_key a
    key motion_to_menu x
    window=$bare_window key bare_key a
done
(pid=$bare_pid && stop)
idle menu
key menu_to_motion 1
idle page
key motion_to_menu x
key data_screen 3
key entry_field 4
idle entry_field
peak[quovelin]=$(peak_kb "$pid")
stop

start darnepok "$darnepok"
sleep 0.5
for i in $(seq "$runs"); do
    if [ $((i % 2)) = 1 ]; then key step Right; else key step Left; fi
done
key step Right
idle step
peak[darnepok]=$(peak_kb "$pid")
stop

start bare "$bare" $bare_size
sleep 0.5
idle bare
peak[bare]=$(peak_kb "$pid")
stop

m() { tr ' ' '\n' <<<"$1" | grep . | median; }
bare_frame=$(m "${frame_ms[bare]}") bare_key_ms=$(m "${final_ms[bare_key]}")
echo
echo "Windows of ${size} on a 3840x1080 Xvfb screen, medians of $runs; ratios to the bare SDL program measured in the same run"
echo
echo "| what | quovelin | darnepok | bare SDL |"
echo "|---|---|---|---|"
q=$(m "${frame_ms[quovelin]}") d=$(m "${frame_ms[darnepok]}")
echo "| exec to first frame | $q ms ($(ratio "$q" "$bare_frame")×) | $d ms ($(ratio "$d" "$bare_frame")×) | $bare_frame ms |"
echo "| exec to window mapped | $(m "${map_ms[quovelin]}") ms | $(m "${map_ms[darnepok]}") ms | $(m "${map_ms[bare]}") ms |"
for k in menu_to_motion motion_to_menu step; do
    v=$(m "${final_ms[$k]}")
    label=${k//_/ }
    [ "$k" = step ] && label="simulator step"
    figure="$v ms ($(ratio "$v" "$bare_key_ms")×), $(m "${batches[$k]}") present(s)"
    if [ "$k" = step ]; then
        echo "| key to final frame: $label | | $figure | $bare_key_ms ms |"
    else
        echo "| key to final frame: $label | $figure | | $bare_key_ms ms |"
    fi
done
for s in menu page entry_field step; do
    label=${s//_/ }
    [ "$s" = page ] && label="page (motion)"
    [ "$s" = step ] && label="simulator step"
    figure="${idle_cpu[$s]}% (${idle_x[$s]}%), ${idle_wakes[$s]} wake-ups/s"
    bare_figure="${idle_cpu[bare]}% (${idle_x[bare]}%), ${idle_wakes[bare]}/s"
    if [ "$s" = step ]; then
        echo "| idle CPU at the $label (X server) | | $figure | $bare_figure |"
    else
        echo "| idle CPU at the $label (X server) | $figure | | $bare_figure |"
    fi
done
echo "| peak memory | $((peak[quovelin] / 1024)).$(((peak[quovelin] % 1024) * 10 / 1024)) MB ($(ratio "${peak[quovelin]}" "${peak[bare]}")×) | $((peak[darnepok] / 1024)).$(((peak[darnepok] % 1024) * 10 / 1024)) MB ($(ratio "${peak[darnepok]}" "${peak[bare]}")×) | $((peak[bare] / 1024)).$(((peak[bare] % 1024) * 10 / 1024)) MB |"
