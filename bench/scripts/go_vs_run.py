#!/usr/bin/env python3
"""A Go run with Animate off against a Run Macro of the same loop script, through
macrohost and the real library: natively, or under Wine with --wine. Go runs to the end,
to a breakpoint after the loop, and to it with 20 more breakpoints that no run reaches.
Each command runs several times; the medians of an empty script are taken off each, so
that what is left is the script's own run.

    bench/scripts/go_vs_run.py BUILD_DIR [--wine] [--runs N] [--count N]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


AFTER_LOOP = 6       # the line after the loop
FIRST_UNREACHED = 10  # the first of 20 lines of a procedure that is never called


def script(count):
    return ("Sub Main\n    Dim i As Long, s As Long\n"
            f"    For i = 1 To {count}\n        s = s + i Mod 7\n    Next i\n    s = s + 1\nEnd Sub\n"
            "Sub Never\n    Dim s As Long\n" + "    s = s + 1\n" * 20 + "End Sub\n")


def timed_once(command, env):
    start = time.perf_counter()
    subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - start


def timed(command, runs, env):
    return statistics.median(timed_once(command, env) for _ in range(runs))


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--wine", action="store_true")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--count", type=int, default=1000000)
    return parser.parse_args()


def host_command(args):
    """macrohost of the build, under Wine's runner with --wine, and the environment it runs in."""
    host = os.path.join(args.build, "bin", "macrohost.exe" if args.wine else "macrohost")
    prefix = [os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "wine-run.sh")] if args.wine else []
    return prefix + [host], dict(os.environ, MACROSERVER_FORMS="headless")


def write_scripts(folder, count):
    """The loop script and the same script with an empty loop, as files in folder."""
    paths = []
    for name, turns in (("loop.bas", count), ("empty.bas", 0)):
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write(script(turns))
        paths.append(path)
    return paths


def main():
    args = parse_arguments()
    base, env = host_command(args)
    with tempfile.TemporaryDirectory() as folder:
        loop, empty = write_scripts(folder, args.count)
        variants = {
            "Go to the end": [],
            "Go to a breakpoint": [AFTER_LOOP],
            "  with 20 unreached": [AFTER_LOOP] + list(range(FIRST_UNREACHED, FIRST_UNREACHED + 20)),
        }
        run_loop = timed(base + ["run", loop], args.runs, env)
        run_empty = timed(base + ["run", empty], args.runs, env)
        run = run_loop - run_empty
        print(f"{'wine' if args.wine else 'native'}: {args.count} iterations, medians of {args.runs}")
        print(f"  Run Macro            {run:8.3f} s  (whole command {run_loop:.3f} s)")
        for name, breakpoints in variants.items():
            commands = os.path.join(folder, "go.txt")
            with open(commands, "w") as f:
                f.write("animate\n" + "".join(f"break {line}\n" for line in breakpoints) + "go\n")
            go_loop = timed(base + ["debug", loop, "--commands", commands], args.runs, env)
            go_empty = timed(base + ["debug", empty, "--commands", commands], args.runs, env)
            go = go_loop - go_empty
            ratio = go / run if run > 0 else float("nan")
            print(f"  {name:20} {go:8.3f} s  (whole command {go_loop:.3f} s)  {ratio:6.2f}x Run (goal: at most 1.5x)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
