// What debugging costs, through the real server library driven by the host stand-in as a
// host drives it: reading a 10,000-line document out of the editor, a Go run with Animate
// off against a plain Run Macro of the same loop script, and adding many watches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/host/ModuleHost.h"
#include "platform/os/OsMessageQueue.h"

namespace {

std::string WriteScript(const std::string& name, const std::string& text) {
    const char* temp = std::getenv("TMPDIR");
    std::string path = std::string(temp && *temp ? temp : "/tmp") + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// One host for every benchmark: the library stays loaded between them.
host::TModuleHost& Host() {
    static host::TModuleHost host;
    if (!host.Loaded()) std::abort();
    return host;
}

// The editor closes the current document: a debug session goes with it.
void CloseCurrent(host::TModuleHost& host) {
    if (host::THostDocument* document = host.documents.Current()) host.actions.Close(*document);
}

std::string LongDocument() {
    std::string text = "Sub Main\r\n";
    for (int i = 1; i < 9999; ++i) text += "    x = x + " + std::to_string(i) + " ' a line of some length\r\n";
    return text + "End Sub\r\n";
}

// A loop of 1,000,000 turns, a line after it for a breakpoint, and twenty lines of a
// procedure that is never called, which carry the breakpoints no run reaches.
std::string LoopScript() {
    std::string text =
        "Sub Main\r\n"
        "    Dim i As Long, s As Long\r\n"
        "    For i = 1 To 1000000\r\n"
        "        s = s + i Mod 7\r\n"
        "    Next i\r\n"
        "    s = s + 1\r\n"
        "End Sub\r\n"
        "Sub Never\r\n"
        "    Dim s As Long\r\n";
    for (int i = 0; i < 20; ++i) text += "    s = s + 1\r\n";
    return text + "End Sub\r\n";
}
constexpr int AfterLoopLine = 5;       // editor lines count from 0
constexpr int FirstUnreachedLine = 9;

// The first command of a session links and reads the whole document (Reset compiles
// nothing); the editor's closing ends the session.
void LoadSource10000Lines(benchmark::State& state) {
    host::TModuleHost& host = Host();
    host.documents.Open(WriteScript("bench-long.bas", LongDocument()));
    for (auto _ : state) {
        host.Send("Macro:Reset");
        state.PauseTiming();
        host.Send("Macro:ExecuteSystemCommand", "Command=ShutDown");
        state.ResumeTiming();
    }
    CloseCurrent(host);
}
BENCHMARK(LoadSource10000Lines)->Unit(benchmark::kMillisecond);

// Go with Animate off, with 0 or 20 breakpoints that no run reaches, to the end of the
// script (second argument 0) or to a breakpoint after the loop (1). Each run compiles
// afresh, as a Run Macro does: the end resets the engine, and a Reset (not timed) follows
// the stop at the breakpoint.
void GoRunAnimateOff(benchmark::State& state) {
    host::TModuleHost& host = Host();
    host.documents.Open(WriteScript("bench-loop.bas", LoopScript()));
    host::THostDocument& document = *host.documents.Current();
    for (int line = 0; line < state.range(0); ++line) {
        document.Text().GotoLine(FirstUnreachedLine + line);
        host.actions.AddBreakpoint(document);
    }
    if (state.range(1)) {
        document.Text().GotoLine(AfterLoopLine);
        host.actions.AddBreakpoint(document);
    }
    host.Send("Macro:Reset");
    host.Send("Macro:Animate");
    for (auto _ : state) {
        host.Send("Macro:Go");
        if (state.range(1)) {
            state.PauseTiming();
            host.Send("Macro:Reset");
            state.ResumeTiming();
        }
    }
    CloseCurrent(host);
}
BENCHMARK(GoRunAnimateOff)->Args({0, 0})->Args({20, 0})->Args({0, 1})->Args({20, 1})->Unit(benchmark::kMillisecond);

// How long a Pause takes to stop a Go run with Animate off: the request is sent from the
// run's tenth pump; the time until Go returns is what the run adds to the wait for a pump
// (worst_ms), and the longest time between two pumps (worst_gap_ms) is the wait itself.
void PauseDuringGo(benchmark::State& state) {
    host::TModuleHost& host = Host();
    std::string text = "Sub Main\r\n    Dim i As Long, s As Long\r\n    For i = 1 To 200000000\r\n"
                       "        s = (s + i) Mod 7\r\n    Next i\r\nEnd Sub\r\n";
    host.documents.Open(WriteScript("bench-pause.bas", text));
    host.Send("Macro:Reset");
    host.Send("Macro:Animate");
    double worst = 0, worstGap = 0;
    for (auto _ : state) {
        int pumps = 0;
        std::chrono::steady_clock::time_point asked, last = std::chrono::steady_clock::now();
        host.screen.onPumped = [&] {
            const auto now = std::chrono::steady_clock::now();
            worstGap = std::max(worstGap, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            if (++pumps != 10) return;
            asked = std::chrono::steady_clock::now();
            host.Send("Macro:Pause");
        };
        host.Send("Macro:Go");
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
        worst = std::max(worst, ms);
        host.screen.onPumped = nullptr;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["worst_ms"] = worst;
    state.counters["worst_gap_ms"] = worstGap;
    CloseCurrent(host);
}
BENCHMARK(PauseDuringGo)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

void RunMacroSameScript(benchmark::State& state) {
    host::TModuleHost& host = Host();
    const std::string file = WriteScript("bench-loop.bas", LoopScript());
    for (auto _ : state) host.Send("Macro:RunMacro", "FileName=" + file);
}
BENCHMARK(RunMacroSameScript)->Unit(benchmark::kMillisecond);

// Adding n watches between two steps, the cursor on a word of the script: each add
// evaluates its own watch, so the whole costs n evaluations (and n sorted inserts).
void AddWatches(benchmark::State& state) {
    host::TModuleHost& host = Host();
    host.documents.Open(WriteScript("bench-loop.bas", LoopScript()));
    host::THostDocument& document = *host.documents.Current();
    for (auto _ : state) {
        host.Send("Macro:StepInto");
        document.Text().SetCursor({3, 9});  // on the "s" of "s = s + i Mod 7"
        for (int i = 0; i < state.range(0); ++i) host.Send("Macro:AddWatch");
        state.PauseTiming();
        host.Send("Macro:ExecuteSystemCommand", "Command=ShutDown");
        state.ResumeTiming();
    }
    CloseCurrent(host);
}
BENCHMARK(AddWatches)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// What a Go step pays for staying responsive when nothing is waiting.
void PumpEmptyQueue(benchmark::State& state) {
    for (auto _ : state) os::DrainMessages();
}
BENCHMARK(PumpEmptyQueue);

}  // namespace

BENCHMARK_MAIN();
