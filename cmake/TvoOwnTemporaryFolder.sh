#!/bin/sh
# Runs a test or benchmark (the arguments) with a temporary folder of its own:
# TMPDIR is a folder named by this run's process id, which the program, its
# children and their QTemporaryDirs and mktemp files use, and which goes when
# the run ends.  A run killed at its time limit ends without removing it: the
# next run removes every such folder whose process is gone.
base=${TMPDIR:-/tmp}
for stale in "$base"/tvo-run-*; do
  [ -d "$stale" ] || continue
  kill -0 "${stale##*-}" 2>/dev/null || { chmod -R u+w "$stale"; rm -rf "$stale"; } 2>/dev/null
done
own="$base/tvo-run-$$"
rm -rf "$own" # a folder of a process that had this id before
# Others may pass through, as through /tmp, not list it: a test that becomes
# an ordinary user reaches the folders it opened to that user.
mkdir -m 711 "$own" || exit 1
TMPDIR=$own "$@"
status=$?
# What a test made read-only (without write rights for its owner) goes too.
chmod -R u+w "$own" 2>/dev/null
rm -rf "$own"
exit $status
