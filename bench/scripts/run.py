#!/usr/bin/env python3
"""Runs the script benchmarks on clientbasic beside the peer interpreters, in one run.

Two sets: the six shared benchmarks (--bench-dir, with peers in four languages and known
checksums) and the project's own suite (bench/suite: each program with a Lua twin doing
the same work). Each benchmark prints one checksum; every run's checksum is checked, for
the suite against what Lua 5.4 prints. The table shows the median wall time of each
interpreter and clientbasic's ratio to Lua 5.4 (strings: to Python, since Lua copies the
whole string on every append), and beside it the ratio to LuaJIT with its compiler off
(luajit -joff: its interpreter alone). A wrong checksum shows as "wrong".

    bench/scripts/run.py [--runs N] [--only fib,nbody] [--set all|shared|suite]
                         [--clientbasic 'COMMAND'] [--bench-dir DIR] [--suite-dir DIR]

--clientbasic takes a command line: under Wine, 'scripts/wine-run.sh build/win32/bin/clientbasic.exe'.
--before 'COMMAND' runs a second clientbasic (an earlier build) in the same run, beside the
first: its times and its ratio to Lua get columns of their own.
"""
import argparse
import glob
import os
import shlex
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


def suite_programs(suite_dir):
    # every program of the suite that has its Lua twin
    names = [os.path.splitext(os.path.basename(p))[0] for p in glob.glob(os.path.join(suite_dir, "*.bas"))]
    return sorted(n for n in names if os.path.exists(os.path.join(suite_dir, n + ".lua")))


def peers(clientbasic, before=None):
    # name, file extension, command line, whether the checksum goes to stderr
    earlier = [("before", "bas", shlex.split(before), False)] if before else []
    return earlier + [
        ("clientbasic", "bas", shlex.split(clientbasic), False),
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
    parser.add_argument("--suite-dir", default=os.path.join(ROOT, "bench", "suite"))
    parser.add_argument("--set", choices=["all", "shared", "suite"], default="all")
    parser.add_argument("--before", default="")
    args = parser.parse_args()
    # (benchmark, folder, expected checksum; None: the one Lua 5.4 prints)
    listed = []
    if args.set != "suite":
        listed += [(b, args.bench_dir, CHECKSUMS[b]) for b in BENCHMARKS]
    if args.set != "shared":
        listed += [(b, args.suite_dir, None) for b in suite_programs(args.suite_dir)]
    listed = [entry for entry in listed if not args.only or entry[0] in args.only.split(",")]
    chosen = [entry[0] for entry in listed]

    table, wrong = {}, set()
    for bench, folder, expected in listed:
        # Lua 5.4 first: for the suite its checksum is the one the others must print
        ordered = sorted(peers(args.clientbasic, args.before), key=lambda p: p[0] != "lua5.4")
        for name, ext, command, on_stderr in ordered:
            path = os.path.join(folder, f"{bench}.{ext}")
            if not os.path.exists(path) or not shutil.which(command[0]):
                continue
            times, ok = [], True
            for _ in range(args.runs):
                try:
                    elapsed, checksum, code = run_once(command, path, on_stderr)
                except subprocess.TimeoutExpired:
                    ok = False
                    break
                if expected is None and name == "lua5.4" and code == 0:
                    expected = checksum
                if checksum != expected or code != 0:
                    ok = False
                    wrong.add((bench, name))
                times.append(elapsed)
            table[(bench, name)] = statistics.median(times) if ok and times else None
            sys.stderr.write(f"{bench:11} {name:12} {table[(bench, name)]}\n")

    # only the interpreters that ran something
    names = [p[0] for p in peers(args.clientbasic, args.before)
             if any((b, p[0]) in table or (b, p[0]) in wrong for b in chosen)]
    earlier = "before" in names
    print("| benchmark | " + " | ".join(names) + (" | before / ref" if earlier else "") + " | ratio | to luajit -joff |")
    print("|---|" + "---:|" * (len(names) + 2 + earlier))
    for bench in chosen:
        cells = []
        for name in names:
            t = table.get((bench, name))
            cells.append("wrong" if (bench, name) in wrong else "-" if t is None else f"{t:.3f}")
        ours = table.get((bench, "clientbasic"))
        reference = table.get((bench, "python3" if bench == "strings" else "lua5.4"))
        if earlier:
            then = table.get((bench, "before"))
            cells.append(f"{then / reference:.2f}x" if then and reference else "-")
        ratio = f"{ours / reference:.2f}x {'Python' if bench == 'strings' else 'Lua'}" if ours and reference else "-"
        jit = table.get((bench, "luajit -joff"))
        to_jit = f"{ours / jit:.2f}x" if ours and jit else "-"
        print(f"| {bench} | " + " | ".join(cells) + f" | {ratio} | {to_jit} |")


if __name__ == "__main__":
    main()
