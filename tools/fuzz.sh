#!/bin/sh
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs each for a bounded time: FUZZ_SECONDS seconds each, 60 unless told; FUZZ_TARGETS
# names fewer targets. JOBS targets run at a time (the number of processors unless told), and
# the build uses as many. Each starts from its seeds in tests/fuzz/seeds/ and its dictionary,
# if it has one; the corpus grows in build-fuzz/corpus/<target>, each run's output goes to
# build-fuzz/logs/<target>.log. Inputs that break a target land in build-fuzz/artifacts/, and
# the script then ends with a failure. Nothing is written outside build-fuzz/.
#   tools/fuzz.sh             every target
#   tools/fuzz.sh --one NAME  one target, for the runs side by side
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
fuzz="$root/tests/fuzz"
seconds="${FUZZ_SECONDS:-60}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
list="$build/fuzz_targets.txt"
# The sanitizers' and the targets' scratch files stay in the build folder too.
TMPDIR="$build/tmp"
export TMPDIR

# One target's run, and a line of what it did: the inputs run, the coverage, the corpus.
run_one() {
  target=$1
  name=$(awk -v target="$target" '$1 == target { print $2 }' "$list")
  corpus="$build/corpus/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus"
  set -- -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-"
  [ -f "$fuzz/$name.dict" ] && set -- "$@" -dict="$fuzz/$name.dict"
  # The hand-over layouts change with the code: seeds in today's layouts join the corpus.
  [ "$target" = chain_handover_fuzz ] && "$build/handover_seeds" "$corpus"
  status=0
  "$build/$target" "$@" "$corpus" "$fuzz/seeds/$name" >"$log" 2>&1 || status=$?
  runs=$(awk '/stat::number_of_executed_units/ { print $2 }' "$log")
  coverage=$(awk '$2 ~ /^(INITED|NEW|REDUCE|pulse|DONE)$/ { for (i = 3; i < NF; ++i) if ($i == "cov:") c = $(i + 1) } END { print c }' "$log")
  echo "$target: ${runs:-?} runs in $seconds s, coverage ${coverage:-?}, corpus $(ls "$corpus" | wc -l) inputs" >&2
  if [ "$status" -ne 0 ]; then
    echo "$target FAILED (status $status), its log $log ends:" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
}

if [ "${1:-}" = --one ]; then
  run_one "$2"
  exit
fi

mkdir -p "$TMPDIR" "$build/artifacts" "$build/logs"
cmake -S "$fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The fuzz build lists its targets, each with the name of its seeds and dictionary.
targets="${FUZZ_TARGETS:-$(cut -d' ' -f1 "$list" | paste -sd ' ')}"
# shellcheck disable=SC2086 # the target names are words
cmake --build "$build" -j "$jobs" --target $targets handover_seeds

echo "== fuzzing $seconds s each, $jobs at a time" >&2
# shellcheck disable=SC2086
if ! printf '%s\n' $targets | xargs -P "$jobs" -I '{}' sh "$0" --one '{}'; then
  echo "fuzzing found faults: inputs in $build/artifacts/" >&2
  exit 1
fi
echo "fuzzing clean: $targets, $seconds s each" >&2
