#!/usr/bin/env bash
# Builds the fuzz targets (clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz and runs each one on its corpus.
#
#   FUZZ_SECONDS   how long each target runs (default 25)
#   FUZZ_TARGETS   the targets to run (default: all), e.g. "registry hand_over"
#   FUZZ_JOBS      at most this many targets run side by side (default 1)
#   FUZZ_TIMEOUT   seconds one input may take before it counts as a hang (default 20)
#   FUZZ_RUNS      stop a target after this many executions (default: time only)
#   FUZZ_FORK      run each target as this many child fuzzers that restart
#                  from time to time (libFuzzer's fork mode; default: one process)
#
# fuzz/corpus/<target>/ holds the committed seeds and every input that once
# failed; the seeds made from the repository's own samples and test data,
# and the fixtures in ../shared (or TVO_SHARED_DIR) when present, are added
# at run time.  What a run learns stays in build-fuzz/corpus/<target>/.  A
# crash, a leak, a timeout or running out of memory fails the script, and the
# input is kept in fuzz/corpus/<target>/ as a regression case (commit it with
# the fix).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-25}
targets=${FUZZ_TARGETS:-data_file registry xlsx_package xlsx_part office_crypto schedule_xml hand_over}
shared=${TVO_SHARED_DIR:-$root/../shared}/fixtures

# Line tables only (as -g1): a report still names every frame's file and
# line, inlined frames too, and the build costs about a twelfth less
# processor time than with full debugging information (304 s against 332 s
# on a loaded machine, three jobs).
flags="-O2 -gline-tables-only -DNDEBUG"
CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DTVO_FUZZ=ON "$@" >/dev/null
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}" --target fuzzers

# Seeds from the repository's own files (and ../shared when present); a
# prefix byte goes first where the target reads one.
seeds=$build_dir/seeds
rm -rf "$seeds"
add_seeds() { # target prefix-byte-or-empty files...
  local target=$1 prefix=$2
  shift 2
  mkdir -p "$seeds/$target"
  local file
  for file in "$@"; do
    [ -f "$file" ] || continue
    { [ -n "$prefix" ] && printf "\\x$prefix"; cat "$file"; } >"$seeds/$target/$(basename "$file")${prefix:+.$prefix}"
  done
}
add_seeds data_file 00 "$root"/tests/config/data/*.zave "$root"/Samples/*.zave
add_seeds data_file 01 "$root"/tests/config/data/*.ZAVP
add_seeds data_file 02 "$root"/tests/config/data/*.zavc
add_seeds data_file 03 "$root"/tests/config/data/*.zav
add_seeds registry 00 "$root"/platform/registry/data/*.json
add_seeds registry 01 "$root"/platform/registry/data/*.json
# The workbook targets' own small seeds (the tests' small workbooks, stored).
# A short run (CI's 20 s) keeps to them: reading, writing and saving the
# sample or the template costs ten to fifty times as much per input, which
# left each workbook target a few thousand inputs.  Longer runs add them.
mkdir -p "$seeds/xlsx_package"
TVO_FUZZ_WRITE_SEEDS="$seeds/xlsx_package" "$build_dir/fuzz/fuzz_xlsx_package" -runs=0 >/dev/null 2>&1 || true
if [ "$seconds" -ge 300 ]; then
  add_seeds xlsx_package "" "$root"/Samples/*.xlsx "$root"/Templates/*.xlsx "$shared"/xlsx-excel-made/*.xlsx
fi
add_seeds xlsx_part ""
add_seeds office_crypto "" "$root"/tests/platform_officecrypto/fixtures/*.xlsx
# The same with one round of key stretching instead of 100,000, so that the
# fuzzer spends its time in the readers rather than in SHA-512; a short run
# keeps only these (one input of 100,000 rounds costs as much as a thousand).
for file in "$seeds"/office_crypto/*; do
  python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); open(sys.argv[1]+".fast","wb").write(d.replace(b"spinCount=\"100000\"", b"spinCount=\"000001\""))' "$file"
  if [ "$seconds" -lt 300 ] && ! cmp -s "$file" "$file.fast"; then
    rm -f "$file"
  fi
done
add_seeds schedule_xml "" "$shared"/msproject-xml/mspdi*.xml
add_seeds hand_over ""

status=0
run_target() {
  local target=$1 dictionary=()
  local program=$build_dir/fuzz/fuzz_$target
  case $target in
    data_file) dictionary=(-dict="$root/fuzz/dict/ini.dict") ;;
    registry) dictionary=(-dict="$root/fuzz/dict/json.dict") ;;
    xlsx_package | xlsx_part | office_crypto | schedule_xml) dictionary=(-dict="$root/fuzz/dict/xml.dict") ;;
  esac
  mkdir -p "$build_dir/corpus/$target" "$root/fuzz/corpus/$target"
  echo "== fuzz $target (${seconds} s)"
  # Only the log's summary is shown unless the run fails.  libFuzzer's
  # allocator purge (every second once the peak passes half the memory limit)
  # hands all free memory back and faults it in again: on a shared machine it
  # took nine tenths of a long run's time.  The memory limit still holds.
  # AddressSanitizer keeps the stack of every allocation in a table that
  # never shrinks; with 30 frames each a long run of the data file reader
  # spent most of its time there (about 50 inputs a second after 450,000,
  # down from 200).  Eight frames still say where a block was allocated.
  # That table still grows in a long run; FUZZ_FORK's children start afresh.
  # The NEW_FUNC lines (each function an input first reaches, named by the
  # symbolizer) are left out: naming them cost a short run of the part
  # target about a tenth of its inputs (59,000 against 64,000 in 20 s).
  local log=$build_dir/fuzz-$target.log
  if ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:malloc_context_size=8 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$program" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-20}" -rss_limit_mb=2048 -malloc_limit_mb=2048 -max_len=262144 \
      -print_final_stats=1 -print_funcs=0 -purge_allocator_interval=-1 ${FUZZ_RUNS:+-runs=$FUZZ_RUNS} ${FUZZ_FORK:+-fork=$FUZZ_FORK} -artifact_prefix="$root/fuzz/corpus/$target/" "${dictionary[@]}" \
      "$build_dir/corpus/$target" "$root/fuzz/corpus/$target" "$seeds/$target" >"$log" 2>&1; then
    # A run in fork mode ends without a Done line: its last count says it.
    echo "$target: $(grep -E '^Done' "$log" || grep -E '^#[0-9]+: ' "$log" | tail -1 || true)"
  else
    cat "$log"
    echo "fuzz target $target failed; the input is kept in fuzz/corpus/$target/" >&2
    return 1
  fi
}
# At most FUZZ_JOBS targets run at once, so that each has a processor for
# its whole time (on two cores, seven targets side by side would each get
# less than a third of their seconds).
running=0
for target in $targets; do
  if [ "${FUZZ_JOBS:-1}" -gt 1 ]; then
    if [ "$running" -ge "$FUZZ_JOBS" ]; then
      wait -n || status=1
      running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
  else
    run_target "$target" || status=1
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
