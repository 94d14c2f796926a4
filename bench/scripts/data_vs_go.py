#!/usr/bin/env python3
"""A Go run with Animate off and one data breakpoint set, against the same Go run without
it, through macrohost debug and the real library: natively, or under Wine with --wine.
The loop is go_vs_run's with two more variables: u, which every turn writes with the
same value, and t, which only the line after the loop writes. The data breakpoints: t
(the loop's writes are not hooked), u (each turn's write is hooked and its value compared),
and the loop's sum with an expression that never becomes true (evaluated after each turn's
write of the sum). Medians of several runs, the medians of an empty loop taken off each.

    bench/scripts/data_vs_go.py BUILD_DIR [--wine] [--runs N] [--count N]
"""
import os
import sys
import tempfile

# macrohost and the timing of a command are go_vs_run's.
from go_vs_run import host_command, parse_arguments, timed


def script(count):
    return ("Sub Main\n    Dim i As Long, s As Long, t As Long, u As Long\n"
            f"    For i = 1 To {count}\n        s = s + i Mod 7\n        u = s \\ 1000000000\n    Next i\n"
            "    t = s + 1\nEnd Sub\n")


def main():
    args = parse_arguments()
    base, env = host_command(args)
    with tempfile.TemporaryDirectory() as folder:
        paths = {}
        for name, turns in (("loop.bas", args.count), ("empty.bas", 0)):
            paths[name] = os.path.join(folder, name)
            with open(paths[name], "w") as f:
                f.write(script(turns))
        variants = {
            "Go, no data breakpoint": [],
            "watch t changes": ["watch t changes"],
            "watch u changes": ["watch u changes"],
            "watch s < 0 true": ["watch s < 0 true"],
        }
        print(f"{'wine' if args.wine else 'native'}: {args.count} iterations, medians of {args.runs}")
        without = None
        for name, watches in variants.items():
            commands = os.path.join(folder, "go.txt")
            with open(commands, "w") as f:
                # The first step enters Main, where the watch is set; go runs the loop (t's stops
                # after it, the others at the end).
                f.write("animate\nstep\n" + "".join(w + "\n" for w in watches) + "go\n")
            loop = timed(base + ["debug", paths["loop.bas"], "--commands", commands], args.runs, env)
            empty = timed(base + ["debug", paths["empty.bas"], "--commands", commands], args.runs, env)
            go = loop - empty
            without = go if without is None else without
            ratio = go / without if without > 0 else float("nan")
            print(f"  {name:24} {go:8.3f} s  (whole command {loop:.3f} s)  {ratio:6.2f}x Go (goal: at most 2x)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
