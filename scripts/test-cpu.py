#!/usr/bin/env python3
"""Runs a build's tests as scripts/test.sh does and says what each cost in
processor time, its children's included (LibreOffice, Xvfb, a shell's
programs: each waited for, wait4's figures), beside its time on the clock:

    scripts/test-cpu.py BUILD_DIR [JOBS [REGEX]]

JOBS tests at once (3 by default), the longest first by the build's last
durations; a RUN_SERIAL test alone and tests of one RESOURCE_LOCK one after
another, as ctest runs them.  Prints a line a test as each ends and, at the
end, the tests by processor time with the sum.  Each test's output goes to
BUILD_DIR/Testing/Temporary/cpu/<test>.log."""
import json, os, re, signal, subprocess, sys, time

build = os.path.abspath(sys.argv[1])
jobs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
pattern = re.compile(sys.argv[3]) if len(sys.argv) > 3 else None

listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], capture_output=True, check=True, text=True)
tests = [t for t in json.loads(listing.stdout)["tests"] if "command" in t and (not pattern or pattern.search(t["name"]))]
costs = {}
try:
    with open(os.path.join(build, "Testing/Temporary/CTestCostData.txt")) as file:
        for line in file:
            parts = line.rsplit(" ", 2)
            if len(parts) == 3:
                costs[parts[0]] = float(parts[2])
except (OSError, ValueError):
    pass
tests.sort(key=lambda t: -costs.get(t["name"], 0))

base = dict(os.environ)
base.setdefault("QT_QPA_PLATFORM", "offscreen")
base.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
base.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")


def settings(test):
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    env = dict(base)
    for entry in properties.get("ENVIRONMENT", []):
        name, value = entry.split("=", 1)
        env[name] = value
    for entry in properties.get("ENVIRONMENT_MODIFICATION", []):
        name, change = entry.split("=", 1)
        op, value = change.split(":", 1)
        old = env.get(name, "")
        if op == "set":
            env[name] = value
        elif op == "unset":
            env.pop(name, None)
        elif op == "reset":
            env[name] = base.get(name, "")
        elif op in ("path_list_append", "path_list_prepend"):
            env[name] = value if not old else (old + ":" + value if op == "path_list_append" else value + ":" + old)
        elif op == "string_append":
            env[name] = old + value
        elif op == "string_prepend":
            env[name] = value + old
    return properties, env


# As scripts/test.sh: without root's rights over file modes.
prefix = (["setpriv", "--inh-caps=-dac_override,-dac_read_search", "--bounding-set=-dac_override,-dac_read_search"]
          if os.getuid() == 0 else [])
logs = os.path.join(build, "Testing/Temporary/cpu")
os.makedirs(logs, exist_ok=True)
pending, running, results = list(tests), {}, []
started_all = time.time()
while pending or running:
    locks = {lock for (_, properties, _, _) in running.values() for lock in properties.get("RESOURCE_LOCK", [])}
    alone = any(properties.get("RUN_SERIAL") for (_, properties, _, _) in running.values())
    for test in list(pending):
        if len(running) >= jobs or alone:
            break
        properties, env = settings(test)
        if (properties.get("RUN_SERIAL") and running) or locks & set(properties.get("RESOURCE_LOCK", [])):
            continue
        log = open(os.path.join(logs, re.sub(r"[^\w.-]", "_", test["name"]) + ".log"), "w")
        process = subprocess.Popen(prefix + test["command"], cwd=properties.get("WORKING_DIRECTORY"), env=env,
                                   stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        log.close()
        running[process.pid] = (test, properties, time.time(), process)
        locks |= set(properties.get("RESOURCE_LOCK", []))
        alone = bool(properties.get("RUN_SERIAL"))
        pending.remove(test)
    # A test past its time limit is ended with its process group.
    for pid, (test, properties, started, _) in running.items():
        if properties.get("TIMEOUT") and time.time() - started > properties["TIMEOUT"]:
            try:
                os.killpg(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
    pid, status, usage = os.wait4(-1, os.WNOHANG)
    if pid == 0:
        time.sleep(0.25)
        continue
    if pid not in running:
        continue
    test, _, started, _ = running.pop(pid)
    cpu = usage.ru_utime + usage.ru_stime
    code = os.waitstatus_to_exitcode(status)
    results.append((test["name"], cpu, time.time() - started, code))
    print("%-60s %8.1f s of processor time %8.1f s on the clock (exit %d)" % results[-1], flush=True)
print()
for name, cpu, wall, code in sorted(results, key=lambda r: -r[1]):
    print("%8.1f %8.1f  %s%s" % (cpu, wall, name, "" if code == 0 else " (exit %d)" % code))
print("%8.1f s of processor time in all, %.1f s on the clock" % (sum(r[1] for r in results), time.time() - started_all))
