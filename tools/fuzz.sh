#!/bin/sh
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs each for a bounded time: FUZZ_SECONDS seconds each, 60 unless told.
# The corpus grows in build-fuzz/corpus/<target>; inputs that break a target land in
# build-fuzz/artifacts/, and the script then ends with a failure.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-60}"
targets="text_to_number_fuzz number_template_fuzz"

cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

mkdir -p "$build/artifacts"
for target in $targets; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target: $seconds s" >&2
  "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="$root/tests/fuzz/number_text.dict" -artifact_prefix="$build/artifacts/$target-" \
    "$corpus" "$root/tests/fuzz/seeds"
done
echo "fuzzing clean: $targets, $seconds s each" >&2
