#!/usr/bin/env bash
# lorpavin.sh without a command lists its commands, nothing else; `run` needs
# only what building and running the programs takes, `test` adds the tools.
#
#   lorpavin_sh_test.sh LORPAVIN_SH
set -uo pipefail
script=$1

fail() { echo "FAIL: $*"; exit 1; }

usage=$(bash "$script" 2>&1)
status=$?
[ "$status" -eq 2 ] || fail "without a command the status is $status, not 2"
for command in "run quovelin" "run darnepok" test bench package "packages CMD"; do
    grep -q "^  ./lorpavin.sh $command  " <<<"$usage" || fail "the usage does not list '$command': [$usage]"
done
grep -Eq 'set -|pipefail|^ *[a-z_]+=|\(\)' <<<"$usage" && fail "the usage shows the script's code: [$usage]"
[ "$(bash "$script" bogus 2>&1)" = "$usage" ] || fail "an unknown command does not give the usage"

run=" $(bash "$script" packages run) "
tests=" $(bash "$script" packages test) "
for p in g++ cmake libsdl2-dev libpng-dev; do
    [[ $run == *" $p "* ]] || fail "run does not install $p: [$run]"
done
for p in libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev clang-format xvfb xdotool xclip dpkg-dev; do
    [[ $run == *" $p "* ]] && fail "run installs $p, which only the tests, benchmarks or package need"
done
for p in $run libgtest-dev clang xvfb xdotool xclip dpkg-dev; do
    [[ $tests == *" $p "* ]] || fail "test does not install $p: [$tests]"
done
echo "PASS: usage and package lists"
