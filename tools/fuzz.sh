#!/bin/sh
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs each for a bounded time: FUZZ_SECONDS seconds each, 60 unless told; FUZZ_TARGETS
# names fewer targets. Each starts from its seeds in tests/fuzz/seeds/ and its dictionary,
# if it has one; the corpus grows in build-fuzz/corpus/<target>. Inputs that break a target
# land in build-fuzz/artifacts/, and the script then ends with a failure.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
fuzz="$root/tests/fuzz"
seconds="${FUZZ_SECONDS:-60}"

cmake -S "$fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The fuzz build lists its targets, each with the name of its seeds and dictionary.
list="$build/fuzz_targets.txt"
targets="${FUZZ_TARGETS:-$(cut -d' ' -f1 "$list" | paste -sd ' ')}"
# The name of a target's seeds and dictionary.
material() { awk -v target="$1" '$1 == target { print $2 }' "$list"; }
# shellcheck disable=SC2086 # the target names are words
cmake --build "$build" --target $targets handover_seeds

mkdir -p "$build/artifacts"
for target in $targets; do
  name=$(material "$target")
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  set -- -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-"
  [ -f "$fuzz/$name.dict" ] && set -- "$@" -dict="$fuzz/$name.dict"
  # The hand-over layouts change with the code: seeds in today's layouts join the corpus.
  [ "$target" = chain_handover_fuzz ] && "$build/handover_seeds" "$corpus"
  echo "== $target: $seconds s" >&2
  "$build/$target" "$@" "$corpus" "$fuzz/seeds/$name"
done
echo "fuzzing clean: $targets, $seconds s each" >&2
