#!/usr/bin/env bash
# Sets up, builds and runs every test: once with an optimised build, once with
# AddressSanitizer and UndefinedBehaviorSanitizer; then runs each fuzz target
# for a short time (FUZZ_SECONDS, 20 by default) on its committed corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
jobs=${JOBS:-$(nproc)}

echo "== build"
BUILD_DIR="$root/build" "$root/scripts/build.sh"
echo "== tests"
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

echo "== sanitizer build"
BUILD_DIR="$root/build-asan" BUILD_TYPE=Debug "$root/scripts/build.sh" -DTVO_SANITIZE=ON -DTVO_BUILD_BENCH=OFF
echo "== sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs"

echo "== fuzz targets"
FUZZ_SECONDS=${FUZZ_SECONDS:-20} "$root/scripts/fuzz.sh"
