#!/usr/bin/env bash
# Sets up, builds and runs every test: once with an optimised build, once with
# AddressSanitizer and UndefinedBehaviorSanitizer; then runs each fuzz target
# for a short time (FUZZ_SECONDS, 20 by default) on its committed corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
jobs=${JOBS:-$(nproc)}
phase_start=$SECONDS
phase() { # prints how long the previous phase took, then the next one's name
  echo "   (took $((SECONDS - phase_start)) s)"
  phase_start=$SECONDS
  echo "== $1"
}

echo "== build"
BUILD_DIR="$root/build" "$root/scripts/build.sh"
phase "tests"
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

phase "sanitizer build"
BUILD_DIR="$root/build-asan" BUILD_TYPE=Debug "$root/scripts/build.sh" -DTVO_SANITIZE=ON -DTVO_BUILD_BENCH=OFF
phase "sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs"

phase "fuzz targets"
FUZZ_SECONDS=${FUZZ_SECONDS:-20} "$root/scripts/fuzz.sh"
echo "   (took $((SECONDS - phase_start)) s; $SECONDS s in all)"
