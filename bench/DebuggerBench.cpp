// What debugging costs, through the real server library driven by the host stand-in as a
// host drives it: reading a 10,000-line document out of the editor, a Go run with Animate
// off against a plain Run Macro of the same loop script, and adding many watches.
#include <benchmark/benchmark.h>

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

// A loop, and twenty comment lines after it that carry the breakpoints no step reaches.
std::string LoopScript() {
    std::string text =
        "Sub Main\r\n"
        "    Dim i As Long, s As Long\r\n"
        "    For i = 1 To 20000\r\n"
        "        s = s + i Mod 7\r\n"
        "    Next i\r\n"
        "End Sub\r\n";
    for (int i = 0; i < 20; ++i) text += "' a line without a step\r\n";
    return text;
}
constexpr int FirstCommentLine = 6;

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

// Go to the end of the script with Animate off, with 0 or 20 breakpoints that no step
// reaches; the end resets the engine, so each run compiles afresh, as a Run Macro does.
void GoRunAnimateOff(benchmark::State& state) {
    host::TModuleHost& host = Host();
    host.documents.Open(WriteScript("bench-loop.bas", LoopScript()));
    host::THostDocument& document = *host.documents.Current();
    for (int line = 0; line < state.range(0); ++line) {
        document.Text().GotoLine(FirstCommentLine + line);
        host.actions.AddBreakpoint(document);
    }
    host.Send("Macro:Reset");
    host.Send("Macro:Animate");
    for (auto _ : state) host.Send("Macro:Go");
    CloseCurrent(host);
}
BENCHMARK(GoRunAnimateOff)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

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
