#!/usr/bin/env python3
"""Peak memory to compile a large script, on each front that compiles one.

Writes a 200,000-line script (2.4 MB: one Sub Main of "x = x + 1" lines), then compiles and
runs it with clientbasic, under macrohost run, and under macrohost debug (one step: the
debugger reads the document line by line out of the editor first). Prints each run's peak
resident memory and its ratio to the script's size; the goal is at most 20x.

    bench/scripts/compile_memory.py [--build build/native] [--lines 200000]
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
GOAL = 20


def peak_kb(command, env):
    """Peak resident set of one child run, in KB (Linux reports ru_maxrss in KB)."""
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: " + " ".join(command))
    return usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "native"))
    parser.add_argument("--lines", type=int, default=200000)
    args = parser.parse_args()
    bin_dir = os.path.join(args.build, "bin")
    env = dict(os.environ, MACROSERVER_FORMS="headless")
    with tempfile.TemporaryDirectory() as folder:
        script = os.path.join(folder, "big.bas")
        with open(script, "w", newline="\n") as out:
            out.write("Sub Main\n  Dim x As Long\n")
            out.write("  x = x + 1\n" * (args.lines - 3))
            out.write("End Sub\n")
        commands = os.path.join(folder, "commands.txt")
        with open(commands, "w") as out:
            out.write("step\n")
        size = os.path.getsize(script)
        fronts = [
            ("clientbasic", [os.path.join(bin_dir, "clientbasic"), script]),
            ("macrohost run", [os.path.join(bin_dir, "macrohost"), "run", script]),
            ("macrohost debug", [os.path.join(bin_dir, "macrohost"), "debug", script, "--commands", commands]),
        ]
        print(f"script: {args.lines} lines, {size / 1e6:.2f} MB; goal: at most {GOAL}x ({GOAL * size / 1e6:.0f} MB)")
        print(f"{'front':<16} {'peak MB':>8} {'ratio':>7}  goal")
        for name, command in fronts:
            peak = peak_kb(command, env) * 1024
            ratio = peak / size
            print(f"{name:<16} {peak / 1e6:8.1f} {ratio:6.1f}x  {'met' if ratio <= GOAL else 'missed'}")


if __name__ == "__main__":
    main()
