#!/usr/bin/env python3
"""Runs the script benchmarks on clientbasic beside the peer interpreters, in one run.

Each benchmark prints one checksum; every run's checksum is checked. The table shows the
median wall time of each interpreter and clientbasic's ratio to Lua 5.4 (strings: to
Python, since Lua copies the whole string on every append), and beside it the ratio to
LuaJIT with its compiler off (luajit -joff: its interpreter alone).

    bench/scripts/run.py [--runs N] [--only fib,loop] [--clientbasic PATH] [--bench-dir DIR]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
BENCHMARKS = ["fib", "loop", "sieve", "strings", "calls", "bubble"]
CHECKSUMS = {"fib": "196418", "loop": "20000001", "sieve": "148933", "strings": "15699936",
             "calls": "4676", "bubble": "533812"}


def peers(clientbasic):
    # name, file extension, command line, whether the checksum goes to stderr
    return [
        ("clientbasic", "bas", [clientbasic], False),
        ("lua5.4", "lua", ["lua5.4"], False),
        ("luajit -joff", "lua", ["luajit", "-joff"], False),
        ("python3", "py", ["python3"], False),
        ("yabasic", "yab", ["yabasic"], False),
        ("brandy", "bbc", ["brandy", "-quit"], True),
    ]


def run_once(command, path, on_stderr):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy")
    start = time.perf_counter()
    done = subprocess.run(command + [path], capture_output=True, text=True, env=env, timeout=600)
    elapsed = time.perf_counter() - start
    output = (done.stderr if on_stderr else done.stdout).split()
    return elapsed, (output[-1] if output else ""), done.returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--only", default="")
    parser.add_argument("--clientbasic", default=os.path.join(ROOT, "build", "native", "bin", "clientbasic"))
    parser.add_argument("--bench-dir", default=os.path.join(ROOT, "..", "shared", "bench"))
    args = parser.parse_args()
    chosen = [b for b in BENCHMARKS if not args.only or b in args.only.split(",")]

    table = {}
    for bench in chosen:
        for name, ext, command, on_stderr in peers(args.clientbasic):
            path = os.path.join(args.bench_dir, f"{bench}.{ext}")
            if not os.path.exists(path) or not shutil.which(command[0]):
                continue
            times, ok = [], True
            for _ in range(args.runs):
                try:
                    elapsed, checksum, code = run_once(command, path, on_stderr)
                except subprocess.TimeoutExpired:
                    ok = False
                    break
                if checksum != CHECKSUMS[bench]:
                    ok = False
                times.append(elapsed)
            table[(bench, name)] = statistics.median(times) if ok and times else None
            sys.stderr.write(f"{bench:8} {name:12} {table[(bench, name)]}\n")

    names = [p[0] for p in peers(args.clientbasic)]
    print("| benchmark | " + " | ".join(names) + " | ratio | to luajit -joff |")
    print("|---|" + "---:|" * (len(names) + 2))
    for bench in chosen:
        cells = []
        for name in names:
            t = table.get((bench, name))
            cells.append("-" if t is None else f"{t:.3f}")
        ours = table.get((bench, "clientbasic"))
        reference = table.get((bench, "python3" if bench == "strings" else "lua5.4"))
        ratio = f"{ours / reference:.2f}x {'Python' if bench == 'strings' else 'Lua'}" if ours and reference else "-"
        jit = table.get((bench, "luajit -joff"))
        to_jit = f"{ours / jit:.2f}x" if ours and jit else "-"
        print(f"| {bench} | " + " | ".join(cells) + f" | {ratio} | {to_jit} |")


if __name__ == "__main__":
    main()
