#!/usr/bin/env bash
# The headless motion page on the software x87 format (the bench-soft build,
# whose long double has 64 bits, as on machines without the x87) beside the x87
# build's, in the same run: RUNS turns of each benchmark, one after the other,
# their medians and ranges, and the ratios of the medians and of the lowest.
#
#   bench/measure_soft.sh [X87_BUILD_DIR] [SOFT_BUILD_DIR]     (RUNS=9 by default)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
x87=${1:-$source_dir/build-bench}/bench/motion_page_bench
soft=${2:-$source_dir/build-bench-soft}/bench/motion_page_bench
runs=${RUNS:-9}
for f in "$x87" "$soft"; do
    [ -x "$f" ] || { echo "measure_soft: $f is missing (build the bench and bench-soft presets)" >&2; exit 1; }
done

# One turn: the page's median time in milliseconds over half a second of runs.
page_time() {
    (cd "$source_dir" && "$1" --benchmark_filter='^motion_page/' --benchmark_min_time=0.5 \
        --benchmark_format=csv 2>/dev/null) | awk -F, '/^"?motion_page\/manual_time/ { print $3 }'
}

x87_times=() soft_times=()
for ((i = 0; i < runs; i++)); do
    x87_times+=("$(page_time "$x87")")
    soft_times+=("$(page_time "$soft")")
done
summary() {  # the times: median, then lowest-highest
    printf '%s\n' "$@" | sort -g | awk '{ t[NR] = $1 } END { printf "%.2f %.2f %.2f\n", t[int((NR + 1) / 2)], t[1], t[NR] }'
}
read -r x87_median x87_low x87_high < <(summary "${x87_times[@]}")
read -r soft_median soft_low soft_high < <(summary "${soft_times[@]}")
echo "motion page, key to waiting, median of $runs turns (lowest-highest):"
echo "  x87 long double:        $x87_median ms ($x87_low-$x87_high)"
echo "  software x87 format:    $soft_median ms ($soft_low-$soft_high)"
# The lowest turns are the least disturbed by other work on the machine.
awk -v s="$soft_median" -v x="$x87_median" -v sl="$soft_low" -v xl="$x87_low" \
    'BEGIN { printf "  software / x87:         %.2fx (lowest turns: %.2fx)\n", s / x, sl / xl }'
