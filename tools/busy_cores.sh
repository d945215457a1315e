#!/usr/bin/env bash
# The processor time a command takes on some cores, all its processes
# counted, also those that leave its own (browsers, X servers): the busy time
# of those cores while it runs, from /proc/stat. Run nothing else on them.
#
#   tools/busy_cores.sh CORES COMMAND...   e.g. tools/busy_cores.sh 4-7 taskset -c 4-7 ctest -j4
set -euo pipefail
[ $# -ge 2 ] || { sed -n '2,6s/^# \{0,1\}//p' "$0" >&2; exit 2; }
first=${1%-*} last=${1#*-}
shift
busy() {  # the cores' busy time, in clock ticks
    awk -v first="$first" -v last="$last" '
        $1 ~ /^cpu[0-9]+$/ { n = substr($1, 4) + 0
                             if (n >= first && n <= last) busy += $2 + $3 + $4 + $7 + $8 + $9 }
        END { print busy }' /proc/stat
}
before=$(busy)
status=0
"$@" || status=$?
after=$(busy)
echo "busy core-seconds on cores $first-$last: $(( (after - before) / $(getconf CLK_TCK) ))" >&2
exit "$status"
