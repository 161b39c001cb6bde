#!/usr/bin/env bash
# Writes tests/test-costs.txt and tests/test-costs-sanitizer.txt from the
# durations ctest kept in build/ and build-asan/ after a full run: every test
# of half a second or more, longest first.  The test script seeds a fresh
# build folder with them so that ctest starts the long tests first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
write_costs() { # build folder, costs file
  local kept=$1/Testing/Temporary/CTestCostData.txt
  [ -f "$kept" ] || { echo "no durations in $1: run the tests there first" >&2; return 1; }
  ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p' >"$1/test-names.txt"
  { awk 'NR == FNR { known[$1] = 1; next } /^---/ { exit } ($1 in known) && $3 >= 0.5 { print $1, 1, $3 }' \
      "$1/test-names.txt" "$kept" | sort -k3 -rn
    echo "---"; } >"$2"
  echo "$2: $(($(wc -l <"$2") - 1)) tests"
}
write_costs "$root/build" "$root/tests/test-costs.txt"
write_costs "$root/build-asan" "$root/tests/test-costs-sanitizer.txt"
