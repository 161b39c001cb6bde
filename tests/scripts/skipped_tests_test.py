#!/usr/bin/env python3
"""scripts/skipped-tests.py on a made-up ctest log and allowed list."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else str(Path(__file__).parents[2] / "scripts/skipped-tests.py")

CONTRIBUTING = """# Contributing
- `not a skip list`: an item outside the section counts for nothing.

#### Skips that CI allows

- `no huge pages on request here`: a machine feature.
- `../shared`: not in the repository.
- `set TVO_SHARED_DIR`: a benchmark's generator is not in the repository.

## Layers

- `root writes`: an item after the section counts for nothing.
"""

# Two suites of one program and a benchmark's tiny run, as ctest logs them;
# the second suite's skip is also in GoogleTest's closing list.
LOG = """1/3 Testing: HeapPagesTest
1/3 Test: HeapPagesTest
Output:
----------------------------------------------------------
[ RUN      ] HeapPagesTest.Advises
../tests/core/HeapPagesTest.cpp:39: Skipped
no huge pages on request here

[  SKIPPED ] HeapPagesTest.Advises (0 ms)
[ RUN      ] HeapPagesTest.Grows
../tests/core/HeapPagesTest.cpp:68: Skipped
no huge pages on request here

[  SKIPPED ] HeapPagesTest.Grows (0 ms)
[ RUN      ] HeapPagesTest.Reads
[       OK ] HeapPagesTest.Reads (0 ms)
[  SKIPPED ] 2 tests, listed below:
[  SKIPPED ] HeapPagesTest.Advises
[  SKIPPED ] HeapPagesTest.Grows
<end of output>
2/3 Testing: Runs
2/3 Test: Runs
Output:
----------------------------------------------------------
[ RUN      ] Runs.ReadOnlyOutputFileIsRefused
../tests/engine/RunTest.cpp:575: Skipped
root writes to read-only files:
  the check needs an ordinary user

[  SKIPPED ] Runs.ReadOnlyOutputFileIsRefused (3 ms)
[ RUN      ] Runs.NoReason
../tests/engine/RunTest.cpp:600: Skipped


[  SKIPPED ] Runs.NoReason (0 ms)
[  SKIPPED ] 2 tests, listed below:
[  SKIPPED ] Runs.ReadOnlyOutputFileIsRefused
<end of output>
3/3 Testing: bench.ProcessWindowBench
3/3 Test: bench.ProcessWindowBench
Output:
----------------------------------------------------------
Process and Preview through the main window beside the engine alone: 30 tasks over 1 years
Skipped: /src/shared/bench/make_schedule.py is not there (set TVO_SHARED_DIR to the shared folder).
<end of output>
"""


class SkippedTests(unittest.TestCase):
    def run_script(self, log):
        with tempfile.TemporaryDirectory() as folder:
            contributing = Path(folder) / "CONTRIBUTING.md"
            contributing.write_text(CONTRIBUTING)
            path = Path(folder) / "LastTest.log"
            path.write_text(log)
            done = subprocess.run([sys.executable, SCRIPT, str(contributing), str(path)], capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_each_reason_once_with_its_tests_and_a_refusal_for_the_others(self):
        code, out = self.run_script(LOG)
        self.assertEqual(code, 1, out)
        lines = out.splitlines()
        self.assertEqual(lines[0], "Skipped tests: 5")
        self.assertIn('   allowed: "no huge pages on request here": 2 tests (HeapPagesTest.Advises, HeapPagesTest.Grows)', lines)
        self.assertIn('   NOT ALLOWED: "root writes to read-only files: the check needs an ordinary user": 1 test '
                      "(Runs.ReadOnlyOutputFileIsRefused)", lines)
        self.assertIn('   NOT ALLOWED: "(no reason given)": 1 test (Runs.NoReason)', lines)
        self.assertIn('   allowed: "/src/shared/bench/make_schedule.py is not there (set TVO_SHARED_DIR to the shared folder).": '
                      "1 test (bench.ProcessWindowBench)", lines)
        self.assertTrue(lines[-1].startswith("   2 tests skipped for a reason CONTRIBUTING.md does not allow"), out)

    def test_only_allowed_skips_pass(self):
        allowed_only = LOG.split("2/3 Testing: Runs")[0]
        self.assertEqual(self.run_script(allowed_only), (0, 'Skipped tests: 2\n   allowed: "no huge pages on request here": '
                                                           "2 tests (HeapPagesTest.Advises, HeapPagesTest.Grows)\n"))
        self.assertEqual(self.run_script("1/1 Test: A\n[ RUN      ] A.B\n[       OK ] A.B (0 ms)\n"), (0, "Skipped tests: 0 (none)\n"))

    def test_a_missing_log_is_an_error(self):
        done = subprocess.run([sys.executable, SCRIPT, __file__, "/nonexistent/LastTest.log"], capture_output=True, text=True)
        self.assertEqual(done.returncode, 2)


if __name__ == "__main__":
    unittest.main()
