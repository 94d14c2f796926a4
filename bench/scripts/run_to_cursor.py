#!/usr/bin/env python3
"""Run to cursor as a DAP client does it (a temporary breakpoint: setBreakpoints with it,
continue to the stop, setBreakpoints without it) against a continue between breakpoints
already set and a single step, in one session through macrohost and the real library:
natively, or under Wine with --wine. The script is long (a procedure of --lines filler
lines, and 20 breakpoints of the user's in it), so that setting breakpoints costs what it
does in a big macro. Medians of --cycles round trips, each waited for as an editor waits.

    bench/scripts/run_to_cursor.py BUILD_DIR [--wine] [--cycles N] [--lines N]
"""
import argparse
import statistics
import sys
import tempfile
import time
import os

from dap_vs_run import Client
from go_vs_run import host_command

BODY = (4, 5)  # the two lines of the loop's body the cursor alternates between
FILLER = 10    # the first line of the procedure no run calls


def script(lines):
    return ("Sub Main\n    Dim i As Long, s As Long\n    For i = 1 To 2000000000\n"
            "        s = s + 1\n        s = s - 1\n    Next i\nEnd Sub\n\nSub Filler\n" +
            "    s = s + 1\n" * lines + "End Sub\n")


def cycle_times(client, program, user, cycles, step):
    times = []
    for k in range(cycles):
        start = time.perf_counter()
        step(k)
        client.wait_event("stopped")
        times.append(time.perf_counter() - start)
    return statistics.median(times) * 1000


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--wine", action="store_true")
    parser.add_argument("--cycles", type=int, default=50)
    parser.add_argument("--lines", type=int, default=10000)
    args = parser.parse_args()
    base, env = host_command(args)
    with tempfile.TemporaryDirectory() as folder:
        program = os.path.join(folder, "long.bas")
        with open(program, "w") as f:
            f.write(script(args.lines))
        user = list(range(FILLER + 1, FILLER + 21))
        lines = lambda extra: [{"line": n} for n in user + extra]
        client = Client(base + ["dap"], env)
        client.ask("initialize", linesStartAt1=True)
        client.ask("launch", program=program, stopOnEntry=True)
        client.ask("setBreakpoints", source={"path": program}, breakpoints=lines([]))
        client.ask("configurationDone")
        client.wait_event("stopped")

        def run_to(k):
            client.ask("setBreakpoints", source={"path": program}, breakpoints=lines([BODY[k % 2]]))
            client.ask("continue", threadId=1)

        def run_to_and_clear(k):
            run_to(k)

        # Each run to cursor takes its temporary breakpoint away once stopped (timed with it).
        times = []
        for k in range(args.cycles):
            start = time.perf_counter()
            run_to(k)
            client.wait_event("stopped")
            client.ask("setBreakpoints", source={"path": program}, breakpoints=lines([]))
            times.append(time.perf_counter() - start)
        cursor = statistics.median(times) * 1000
        client.ask("setBreakpoints", source={"path": program}, breakpoints=lines(list(BODY)))
        between = cycle_times(client, program, user, args.cycles, lambda k: client.ask("continue", threadId=1))
        step = cycle_times(client, program, user, args.cycles, lambda k: client.ask("next", threadId=1))
        client.ask("disconnect")
        client.process.wait()
    print(f"{'wine' if args.wine else 'native'}: a script of {args.lines + 11} lines, 20 breakpoints set, "
          f"medians of {args.cycles}")
    print(f"  run to cursor (set, continue, stop, clear)  {cursor:8.2f} ms")
    print(f"  continue to a breakpoint already set         {between:8.2f} ms")
    print(f"  one step (next)                              {step:8.2f} ms")
    print(f"  run to cursor / continue                     {cursor / between if between > 0 else float('nan'):8.2f}x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
