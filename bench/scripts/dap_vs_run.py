#!/usr/bin/env python3
"""A debug adapter session to a breakpoint after a loop (Go with Animate off, as
`continue` runs it) against a Run Macro of the same script without breakpoints, through
macrohost and the real library: natively, or under Wine with --wine. The client waits for
each response as an editor does. Medians of several runs; the medians of an empty loop are
taken off both, so that what is left is the loop's own run.

    bench/scripts/dap_vs_run.py BUILD_DIR [--wine] [--runs N] [--count N]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


UNREACHED = 20  # breakpoints in a procedure the run never calls


def script(count):
    unused = "".join(f"    t = t + {k}\n" for k in range(UNREACHED))
    return ("Sub Main\n    Dim i As Long, s As Long\n"
            f"    For i = 1 To {count}\n        s = s + i Mod 7\n    Next i\n"
            "    s = s + 1\nEnd Sub\n\nSub Unused\n    Dim t As Long\n" + unused + "End Sub\n")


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
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--wine", action="store_true")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--count", type=int, default=1000000)
    args = parser.parse_args()

    bin_dir = os.path.join(args.build, "bin")
    host = os.path.join(bin_dir, "macrohost.exe" if args.wine else "macrohost")
    prefix = [os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "wine-run.sh")] if args.wine else []
    env = dict(os.environ, MACROSERVER_FORMS="headless")
    base = prefix + [host]
    with tempfile.TemporaryDirectory() as folder:
        loop = os.path.join(folder, "loop.bas")
        empty = os.path.join(folder, "empty.bas")
        with open(loop, "w") as f:
            f.write(script(args.count))
        with open(empty, "w") as f:
            f.write(script(0))
        run = lambda program: lambda: timed_once(base + ["run", program], env)
        run_loop = timed(run(loop), args.runs)
        run_empty = timed(run(empty), args.runs)
        # The breakpoint on "s = s + 1", after the loop; then with the unreached ones too.
        after = [6]
        unreached = after + [11 + k for k in range(UNREACHED)]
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


def timed_once(command, env):
    start = time.perf_counter()
    subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - start


if __name__ == "__main__":
    sys.exit(main())
