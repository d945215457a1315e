#!/usr/bin/env bash
# The replay tool's figures, each beside the floor (a one-key replay) measured
# in the same run: peak memory and time for the largest key files (8 MB: one
# quoted text; 4 M keys of "7 "), and time for long waits (2,000 x wait:86400
# at the calculator's menu and in the simulator; 20 days on a page whose hint
# turns every 4 s). Fails when a largest key file's peak reaches 64 MB.
#
#   bench/measure_replay.sh [BUILD_DIR]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source_dir/build-bench}" && pwd)
replay=$build/tools/lorpavin-replay
[ -x "$replay" ] || { echo "measure_replay: $replay is missing" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "measure_replay: /usr/bin/time is not installed (Debian package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

largest=$((8 * 1024 * 1024))
printf '5\n' >"$work/floor.keys"
{ printf '"'; head -c $((largest - 3)) /dev/zero | tr '\0' 7; printf '"\n'; } >"$work/text.keys"
awk -v n=$((largest / 2 - 1)) 'BEGIN { for (i = 0; i < n; i++) printf "7 "; print "" }' >"$work/sevens.keys"
for i in $(seq 2000); do echo wait:86400; done >"$work/days.keys"
{ echo 2; for i in $(seq 20); do echo wait:86400; done; } >"$work/page_days.keys"

# PROGRAM FILE: "PEAK_KB MILLISECONDS"
measure() {
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/peak" "$replay" "$1" --dir "$source_dir/data" --keys-file "$work/$2" >/dev/null
    end=$(date +%s%N)
    echo "$(cat "$work/peak") $(((end - start) / 1000000))"
}

read -r floor_kb floor_ms < <(measure quovelin floor.keys)
echo "| what | peak memory | time |"
echo "|---|---|---|"
awk -v kb="$floor_kb" -v ms="$floor_ms" 'BEGIN { printf "| floor: one key | %.1f MB | %d ms |\n", kb / 1024, ms }'
status=0
row() {
    local what=$1 program=$2 file=$3 kb ms
    read -r kb ms < <(measure "$program" "$file")
    awk -v w="$what" -v kb="$kb" -v ms="$ms" -v fkb="$floor_kb" -v fms="$floor_ms" 'BEGIN {
        printf "| %s | %.1f MB (%.1fx) | %d ms (%.1fx) |\n", w, kb / 1024, kb / fkb, ms, ms / (fms > 0 ? fms : 1) }'
    if [ "${4:-}" = bounded ] && [ "$kb" -ge $((64 * 1024)) ]; then
        echo "measure_replay: $what peaks at $kb KB, 64 MB or more" >&2
        status=1
    fi
}
row "8 MB key file, one quoted text (8 M keys)" quovelin text.keys bounded
row "8 MB key file, 4 M keys of \"7 \"" quovelin sevens.keys bounded
row "2,000 x wait:86400 at the menu" quovelin days.keys
row "2,000 x wait:86400 in the simulator" darnepok days.keys
row "20 x wait:86400 on the forces page (about 431,000 hint turns)" quovelin page_days.keys
exit $status
