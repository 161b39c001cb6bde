#!/usr/bin/env bash
# A long run of the date pickers' event fuzzer: real X events (xdotool on an
# Xvfb display of its own, openbox framing the windows) against the Preview
# Date window and the main window's two Cut Off Dates, every sequence read
# back from the data file Save writes (Preview Date: the date its Ok closes
# with).  The suite runs a few dozen sequences of one seed; this runs many.
#
#   scripts/date-keys-fuzz.sh [SEQUENCES [SEED [RUNS]]]
#
# SEQUENCES (default 5000) are shared among RUNS (default 1) runs side by
# side, each on its own display with its own seed (SEED, SEED+1, ...).
# SCALES lists the windows' scale factors the runs take in turn (default
# "1 2": at 2 the main window's page scrolls, its scroll bars among the
# places clicked).  BUILD_DIR names the build (default build); the test program
# dialogs_preview_keys_tests must be built.  Prints each run's count of
# sequences and of those that break the rule, and their sum; exits 1 when
# any breaks.  A breaking sequence replays alone with the test program and
# TVO_DATE_KEYS_FUZZ_SEED=SEED TVO_DATE_KEYS_FUZZ_FIRST=INDEX
# TVO_DATE_KEYS_FUZZ_SEQUENCES=1 (and its run's QT_SCALE_FACTOR).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
sequences="${1:-5000}"
seed="${2:-1}"
runs="${3:-1}"
program="$build/tests/dialogs/dialogs_preview_keys_tests"
[[ -x "$program" ]] || { echo "build $program first (cmake --build $build --target dialogs_preview_keys_tests)" >&2; exit 2; }
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
read -r -a scales <<< "${SCALES:-1 2}"
per=$(( (sequences + runs - 1) / runs ))
for ((run = 0; run < runs; ++run)); do
  QT_SCALE_FACTOR=${scales[run % ${#scales[@]}]} TVO_DATE_KEYS_FUZZ_SEQUENCES=$per TVO_DATE_KEYS_FUZZ_SEED=$((seed + run)) \
    "$program" --gtest_filter='PreviewDateKeys.TheFuzzersSequencesKeepTheTypingWhole' >"$logs/run$run.log" 2>&1 &
done
wait || true
total=0
breaking=0
for ((run = 0; run < runs; ++run)); do
  line="$(grep -a '^date keys fuzz:' "$logs/run$run.log" || echo "date keys fuzz: run $run did not finish")"
  echo "$line (scale ${scales[run % ${#scales[@]}]})"
  if [[ "$line" =~ ([0-9]+)\ sequences,\ ([0-9]+)\ breaking ]]; then
    total=$((total + BASH_REMATCH[1]))
    breaking=$((breaking + BASH_REMATCH[2]))
  else
    breaking=$((breaking + 1))
    tail -20 "$logs/run$run.log"
  fi
  grep -a -m 20 '^sequence \|Failure' "$logs/run$run.log" | grep -a '^sequence ' || true
done
echo "date keys fuzz: $total sequences, $breaking breaking"
[[ $breaking -eq 0 ]]
