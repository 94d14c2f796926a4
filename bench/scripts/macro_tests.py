#!/usr/bin/env python3
"""macrohost test on a module of many tests of ten statements each, through the real
command: on one core (--jobs 1), on every core (--jobs auto), and on one core with
--coverage, each beside the others in one run. The medians of a module of one test are
taken off each, so what is left is the tests' own cost (the process start, the reading
and the compile of the files stay out). Checks the goals: 1,000 tests in at most 1 s on
one core and 0.3 s on every core, coverage costing at most 1.3 times the run without it.

    bench/scripts/macro_tests.py BUILD_DIR [--wine] [--runs N] [--tests N]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def module(tests):
    # Ten statements a test: assignments, arithmetic, text, a module variable, two checks.
    lines = ['Attribute VB_Name = "Many"', "'@TestModule", "Dim total As Long"]
    for k in range(tests):
        lines += ["'@TestMethod", f"Public Sub T{k}()", "    Dim a As Long, b As Long, s As String",
                  "    a = 1", f"    b = a + {k}", '    s = "x" & b', "    a = a * 2", "    b = b - a",
                  "    total = total + b", "    s = s & a", "    a = Len(s)", "    Assert.IsTrue a > 0",
                  "    Assert.AreEqual 2, 1 + 1", "End Sub"]
    return "\n".join(lines) + "\n"


def timed(command, runs, env):
    samples = []
    for _ in range(runs):
        start = time.perf_counter()
        done = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        samples.append(time.perf_counter() - start)
        if done.returncode != 0:
            sys.exit(f"failed ({done.returncode}): {' '.join(command)}")
    return statistics.median(samples)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--wine", action="store_true")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--tests", type=int, default=1000)
    a = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    host = os.path.join(a.build, "bin", "macrohost.exe" if a.wine else "macrohost")
    prefix = [os.path.join(root, "scripts", "wine-run.sh")] if a.wine else []
    env = dict(os.environ)
    with tempfile.TemporaryDirectory() as scratch:
        many, one = os.path.join(scratch, "many"), os.path.join(scratch, "one")
        for folder, count in ((many, a.tests), (one, 1)):
            os.mkdir(folder)
            with open(os.path.join(folder, "Many.bas"), "w") as f:
                f.write(module(count))
        cov = os.path.join(scratch, "coverage.info")
        legs = [("one core", ["--jobs", "1"]), ("every core", ["--jobs", "auto"]),
                ("one core, coverage", ["--jobs", "1", "--coverage", cov])]
        rows = []
        for name, options in legs:
            full = timed(prefix + [host, "test", many] + options, a.runs, env)
            empty = timed(prefix + [host, "test", one] + options, a.runs, env)
            rows.append((name, full, empty, max(full - empty, 0.0)))
    print(f"{a.tests} tests of ten statements, median of {a.runs} runs (seconds)")
    print(f"{'leg':<22}{'run':>9}{'one test':>10}{'tests':>9}")
    for name, full, empty, own in rows:
        print(f"{name:<22}{full:9.3f}{empty:10.3f}{own:9.3f}")
    one_core, every_core, coverage = rows[0][3], rows[1][3], rows[2][3]
    ratio = coverage / one_core if one_core > 0 else 0.0
    print(f"coverage / without: {ratio:.2f}")
    goals = [("one core <= 1 s", one_core <= 1.0), ("every core <= 0.3 s", every_core <= 0.3),
             ("coverage <= 1.3x", ratio <= 1.3)]
    for goal, met in goals:
        print(f"{goal}: {'met' if met else 'NOT met'}")


if __name__ == "__main__":
    main()
