#!/usr/bin/env python3
"""Lists the tests a ctest run skipped, with their reasons, and fails when a
skip is not one that CONTRIBUTING.md allows.

    skipped-tests.py CONTRIBUTING.md build/Testing/Temporary/LastTest.log...

ctest runs each GoogleTest suite as one test, so a skipped GoogleTest test
shows as a passed suite: its "Skipped" lines are only in the suite's output,
which ctest keeps for every test in LastTest.log.  A benchmark's tiny run
says "Skipped: ..." when it cannot run.  Skips are grouped by reason, each
reason said once with the tests it stopped.  A reason is allowed when it
holds one of the texts in backticks that start the items of the section
"Skips that CI allows" in CONTRIBUTING.md.  Exit status: 0 when every
skip is allowed, 1 when one is not, 2 when a log is missing.
"""
import re
import sys
from collections import OrderedDict

ALLOWED_SECTION = "skips that ci allows"


def allowed_reasons(contributing):
    """The reason texts of the allowed list (the backticked text opening each item)."""
    reasons = []
    inside = False
    with open(contributing, encoding="utf-8") as text:
        for line in text:
            heading = re.match(r"^#+\s+(.*?)\s*$", line)
            if heading:
                inside = heading.group(1).lower() == ALLOWED_SECTION
                continue
            item = re.match(r"^- `([^`]+)`", line)
            if inside and item:
                reasons.append(item.group(1))
    return reasons


RUN = re.compile(r"^\[ RUN      \] (\S+)")
SKIP_AT = re.compile(r"^(\S+:\d+): Skipped$")
SKIPPED = re.compile(r"^\[  SKIPPED \] (\S+) \(\d+ ms\)")
CTEST_TEST = re.compile(r"^\d+/\d+ Test: (\S+)")
BENCH_SKIP = re.compile(r"^Skipped: (.*)$")


def skips_in(log):
    """(test, reason, where) for each skip in one ctest log."""
    found = []
    entry = None  # the ctest test whose output is being read
    test = None
    where = None
    reason = None  # lines of the reason while a skip's message is read
    for raw in log:
        line = raw.rstrip("\n")
        match = CTEST_TEST.match(line)
        if match:
            entry, test, reason = match.group(1), None, None
            continue
        match = RUN.match(line)
        if match:
            test, reason = match.group(1), None
            continue
        match = SKIP_AT.match(line)
        if match and test:
            where, reason = match.group(1), []
            continue
        match = SKIPPED.match(line)
        if match and reason is not None:
            text = " ".join(part.strip() for part in reason if part.strip())
            found.append((match.group(1), text or "(no reason given)", where))
            test, reason = None, None
            continue
        if reason is not None:
            reason.append(line)
            continue
        match = BENCH_SKIP.match(line)
        if match and entry and entry.startswith("bench.") and test is None:
            found.append((entry, match.group(1).strip(), None))
    return found


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    allowed = allowed_reasons(argv[1])
    by_reason = OrderedDict()
    for path in argv[2:]:
        try:
            with open(path, encoding="utf-8", errors="replace") as log:
                for test, reason, where in skips_in(log):
                    tests = by_reason.setdefault(reason, [])
                    if test not in tests:
                        tests.append(test)
        except OSError as error:
            print(f"skipped tests: cannot read {path}: {error.strerror}")
            return 2
    refused = 0
    count = sum(len(tests) for tests in by_reason.values())
    print(f"Skipped tests: {count}" + ("" if count else " (none)"))
    for reason, tests in by_reason.items():
        ok = any(text in reason for text in allowed)
        if not ok:
            refused += len(tests)
        shown = ", ".join(tests[:4]) + (f" and {len(tests) - 4} more" if len(tests) > 4 else "")
        mark = "allowed" if ok else "NOT ALLOWED"
        print(f"   {mark}: \"{reason}\": {len(tests)} test{'s' if len(tests) != 1 else ''} ({shown})")
    if refused:
        print(f"   {refused} test{'s' if refused != 1 else ''} skipped for a reason CONTRIBUTING.md does not allow "
              "(\"Skips that CI allows\"): install what they need or run them as they ask")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
