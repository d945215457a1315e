#!/usr/bin/env bash
# Writes tests/x87/vectors.txt from the x87 of this machine (x86 or x86-64).
set -euo pipefail
cd "$(dirname "$0")"
program=$(mktemp)
trap 'rm -f "$program"' EXIT
${CXX:-c++} -std=c++20 -O1 -o "$program" make_vectors.cpp
"$program" > vectors.txt
echo "vectors.txt: $(wc -l < vectors.txt) lines"
