#!/bin/sh
# Runs every benchmark executable of a build: sh bench/run.sh <build dir>
set -eu
build="${1:?usage: bench/run.sh <build dir>}"
found=0
for benchmark in "$build"/bench/*; do
  [ -f "$benchmark" ] && [ -x "$benchmark" ] || continue
  found=1
  echo "== $(basename "$benchmark")"
  "$benchmark"
done
[ "$found" -eq 1 ] || { echo "no benchmark executables in $build/bench" >&2; exit 1; }
