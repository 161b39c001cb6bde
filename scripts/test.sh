#!/usr/bin/env bash
# Sets up, builds and runs every test on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (with TVO_OPTIMISED_TESTS=1 first on the
# optimised build too); then runs the fuzz targets side by side for a short
# time (FUZZ_SECONDS, 20 by default) on their committed corpora.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
jobs=${JOBS:-$(nproc)}
phase_start=$SECONDS
phase_cpu=0
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
phase() { # prints what the previous phase took, then the next one's name
  # `times` runs in this shell (a subshell's children would count from zero);
  # its second line holds the children's user and system time.
  times >"$times_file"
  local cpu
  cpu=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$times_file")
  echo "   (took $((SECONDS - phase_start)) s, $((cpu - phase_cpu)) s of processor time)"
  phase_start=$SECONDS
  phase_cpu=$cpu
  [ -z "${1:-}" ] || echo "== $1"
}

# Root's rights pass over every file mode: the tests run without them (as
# root still, so that they read and write the checkout and the build as
# before), so that a read-only or unreadable file is one for the tests too.
as_tester=()
if [ "$(id -u)" -eq 0 ]; then
  as_tester=(setpriv --inh-caps=-dac_override,-dac_read_search --bounding-set=-dac_override,-dac_read_search)
fi
# The single-instance tests hold a few thousand descriptors at once.
if [ "$(ulimit -Hn)" != unlimited ] && [ "$(ulimit -Hn)" -lt 4096 ]; then ulimit -Hn 4096 2>/dev/null || true; fi
# Every ctest run's log, for the skipped tests' list at the end.
test_logs=()

# A fresh build folder starts with the tests' usual durations, so that ctest
# starts the long tests first rather than leaving them for the end.
seed_test_costs() { # build folder, costs file
  local costs=$1/Testing/Temporary/CTestCostData.txt
  if [ ! -f "$costs" ] && [ -f "$2" ]; then
    mkdir -p "$(dirname "$costs")"
    cp "$2" "$costs"
  fi
}

if [ "${TVO_OPTIMISED_TESTS:-0}" = 1 ]; then
  echo "== optimised build"
  BUILD_DIR="$root/build" "$root/scripts/build.sh"
  phase "optimised tests"
  seed_test_costs "$root/build" "$root/tests/test-costs.txt"
  "${as_tester[@]}" ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"
  test_logs+=("$root/build/Testing/Temporary/LastTest.log")
  phase "sanitizer build"
else
  echo "== sanitizer build"
fi
# -O1 with line tables only: the sanitizers' reports keep file and line, the
# tests run about twice as fast as unoptimised and link faster.  The
# benchmarks and the viewers are built too, so that none stops building; each
# benchmark runs once at a tiny size with the tests.
# Each target compiles as one unity batch: about a third of the processor time of
# compiling its files one by one.
BUILD_DIR="$root/build-asan" BUILD_TYPE=Debug "$root/scripts/build.sh" -DTVO_SANITIZE=ON -DTVO_BUILD_BENCH=ON -DTVO_BUILD_VIEWERS=ON \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DTVO_UNITY_BUILD=ON -DTVO_WERROR=ON
phase "sanitizer tests"
seed_test_costs "$root/build-asan" "$root/tests/test-costs-sanitizer.txt"
sanitizer_tests() { # name of the run's log, ctest arguments
  local log="$root/build-asan/Testing/Temporary/LastTest-$1.log"
  shift
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "${as_tester[@]}" ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs" "$@"
  cp "$root/build-asan/Testing/Temporary/LastTest.log" "$log"
  test_logs+=("$log")
}
# Under the caller's locale (CI's: C.UTF-8, .ci/run).
sanitizer_tests sanitizer
# ctest counts a suite's process as one test; the programs' own count:
echo "   ($(find "$root/build-asan/tests" -name '*_suites.cmake' -exec cat {} + |
  awk '/^# .* tests$/ { n += $(NF - 1) } END { print n + 0 }') tests in the suites)"

# The suites that read, write and show numbers, dates and the system's
# messages again under a German locale (setup.sh generates it): what the
# program stores must not change with the locale, what it shows must follow it.
phase "sanitizer tests under de_DE.UTF-8"
mapfile -t locale_suites < <(grep -vE '^\s*(#|$)' "$root/tests/locale-suites.txt")
for suite in "${locale_suites[@]}"; do
  ctest --test-dir "$root/build-asan" -N -R "^$suite\$" | grep -q '^Total Tests: 1$' ||
    { echo "tests/locale-suites.txt: no test is named $suite" >&2; exit 1; }
done
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 sanitizer_tests sanitizer-de_DE -R "^($(IFS='|'; echo "${locale_suites[*]}"))\$"

phase "fuzz targets"
FUZZ_SECONDS=${FUZZ_SECONDS:-20} FUZZ_JOBS=${FUZZ_JOBS:-$jobs} "$root/scripts/fuzz.sh" -DTVO_UNITY_BUILD=ON -DTVO_WERROR=ON
phase
# A skipped test proves nothing: each reason once, with its tests; only the
# reasons CONTRIBUTING.md allows ("Skips that CI allows") pass.
skip_status=0
python3 "$root/scripts/skipped-tests.py" "$root/CONTRIBUTING.md" "${test_logs[@]}" || skip_status=$?
# CI may run on two cores and stops a run at 90 minutes: the whole run's
# processor time is held to a budget (CONTRIBUTING.md says how to see what a
# change costs).
echo "   ($SECONDS s in all, $phase_cpu s of processor time)"
echo "CI budget: $phase_cpu of 4000 s"
exit "$skip_status"
