#!/usr/bin/env python3
"""A debug adapter session to a breakpoint after a loop (Go with Animate off, as
`continue` runs it) against a Run Macro of the same script without breakpoints, through
macrohost and the real library: natively, or under Wine with --wine. The client waits for
each response as an editor does. Medians of several runs; the medians of an empty loop are
taken off both, so that what is left is the loop's own run.

    bench/scripts/dap_vs_run.py BUILD_DIR [--wine] [--runs N] [--count N]
"""
import json
import statistics
import subprocess
import sys
import tempfile
import time


# The script, macrohost and the timing of a command are go_vs_run's, so both measure the
# same loop.
from go_vs_run import AFTER_LOOP, FIRST_UNREACHED, host_command, parse_arguments, timed_once, write_scripts

UNREACHED = 20  # breakpoints in a procedure the run never calls


class Client:
    def __init__(self, command, env):
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        self.seq = 0

    def read(self):
        length = None
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError("the adapter ended")
            line = line.strip()
            if not line and length is not None:
                break
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":")[1])
        return json.loads(self.process.stdout.read(length))

    def ask(self, command, **arguments):
        self.seq += 1
        body = json.dumps({"seq": self.seq, "type": "request", "command": command, "arguments": arguments}).encode()
        self.process.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        self.process.stdin.flush()
        while True:
            message = self.read()
            if message.get("type") == "response" and message.get("request_seq") == self.seq:
                return message

    def wait_event(self, name):
        while True:
            message = self.read()
            if message.get("type") == "event" and message.get("event") == name:
                return message


def session(command, env, program, breakpoint_lines):
    start = time.perf_counter()
    client = Client(command, env)
    client.ask("initialize", linesStartAt1=True)
    client.ask("launch", program=program)
    client.ask("setBreakpoints", source={"path": program}, breakpoints=[{"line": n} for n in breakpoint_lines])
    client.ask("configurationDone")
    stop = client.wait_event("stopped")
    if stop["body"].get("reason") != "breakpoint":
        raise RuntimeError(f"stopped for {stop['body']}")
    client.ask("disconnect")
    client.process.wait()
    return time.perf_counter() - start


def timed(function, runs):
    return statistics.median(function() for _ in range(runs))


def main():
    args = parse_arguments()
    base, env = host_command(args)
    with tempfile.TemporaryDirectory() as folder:
        loop, empty = write_scripts(folder, args.count)
        run = lambda program: lambda: timed_once(base + ["run", program], env)
        run_loop = timed(run(loop), args.runs)
        run_empty = timed(run(empty), args.runs)
        # The breakpoint on "s = s + 1", after the loop; then with the unreached ones too.
        after = [AFTER_LOOP]
        unreached = after + list(range(FIRST_UNREACHED, FIRST_UNREACHED + UNREACHED))
        dap_loop = timed(lambda: session(base + ["dap"], env, loop, after), args.runs)
        dap_empty = timed(lambda: session(base + ["dap"], env, empty, after), args.runs)
        many_loop = timed(lambda: session(base + ["dap"], env, loop, unreached), args.runs)
        many_empty = timed(lambda: session(base + ["dap"], env, empty, unreached), args.runs)
    run = run_loop - run_empty
    dap = dap_loop - dap_empty
    many = many_loop - many_empty
    print(f"{'wine' if args.wine else 'native'}: {args.count} iterations, medians of {args.runs}")
    print(f"  Run Macro          {run:8.3f} s  (whole command {run_loop:.3f} s)")
    print(f"  DAP to breakpoint  {dap:8.3f} s  (whole session {dap_loop:.3f} s)")
    print(f"  DAP, {UNREACHED} unreached  {many:8.3f} s  (whole session {many_loop:.3f} s)")
    print(f"  DAP / Run          {dap / run if run > 0 else float('nan'):8.2f}x  (goal: at most 1.5x)")
    print(f"  unreached / one    {many / dap if dap > 0 else float('nan'):8.2f}x  (goal: at most 1.05x)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
