// What the Immediate console costs, through the real server library driven by the host
// stand-in: a statement and an expression run at a paused frame of a 10,000-line script
// (the DebugConsole process, as a front sends it), a value set (DebugSetValue), and the
// completions of a console line from the language server's model of the same script.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/ModuleHost.h"
#include "platform/host/dap/DapConsole.h"
#include "src/debugger/DebugConsoleWire.h"

namespace {

std::string WriteScript(const std::string& name, const std::string& text) {
    const char* temp = std::getenv("TMPDIR");
    std::string path = std::string(temp && *temp ? temp : "/tmp") + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

host::TModuleHost& Host() {
    static host::TModuleHost host;
    if (!host.Loaded()) std::abort();
    return host;
}

// 10,000 lines: Main, a record type, module variables, and 998 functions of ten lines.
std::vector<std::string> LongScript() {
    std::vector<std::string> lines = {"Type Item", "    Count As Long", "    Name As String", "End Type",
                                      "Dim items(1 To 100) As Item", "Dim total As Long", "Sub Main",
                                      "    Dim i As Long, c As New Collection", "    For i = 1 To 10",
                                      "        total = total + F1(i)", "    Next i", "End Sub"};
    for (int k = 1; lines.size() + 10 <= 10000; ++k) {
        const std::string n = std::to_string(k);
        for (const std::string& line : std::vector<std::string>{"Function F" + n + "(x As Long) As Long", "    Dim y As Long, s As String", "    y = x * " + n,
              "    s = CStr(y)", "    If y > 100 Then", "        y = y - 100", "    End If",
              "    items((x Mod 100) + 1).Count = y", "    F" + n + " = y + Len(s)", "End Function"})
            lines.push_back(line);
    }
    while (lines.size() < 10000) lines.push_back("' padding");
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string Ask(host::TModuleHost& host, const char* process, const std::string& parameters) {
    std::vector<char> buffer(64 * 1024, '\0');
    std::memcpy(buffer.data(), parameters.data(), std::min(parameters.size(), buffer.size() - 1));
    host.router.Send((std::string("Macro:") + process).c_str(), buffer.data(), static_cast<int32_t>(buffer.size()), nullptr);
    buffer.back() = '\0';
    return buffer.data();
}

// The script paused at Main's loop, in the first call of F1 (frame 0) from Main (frame 1).
void PauseInF1(host::TModuleHost& host) {
    host.documents.Open(WriteScript("bench-console.bas", Joined(LongScript())));
    host.Send("Macro:Reset");
    host.Send("Macro:Animate");
    for (int k = 0; k < 4; ++k) host.Send("Macro:StepInto");
}

void Shut(host::TModuleHost& host) {
    host.Send("Macro:ExecuteSystemCommand", "Command=ShutDown");
    if (host::THostDocument* document = host.documents.Current()) host.actions.Close(*document);
}

// Statements typed at the caller's frame: an assignment with a call, an object's method,
// and a loop on one line; arg 0, 1, 2.
void ConsoleStatement(benchmark::State& state) {
    static const char* const kStatements[] = {"total = total + F2(i) * 2", "c.Add total: c.Remove 1",
                                              "For i = 1 To 100: total = total + i: Next: i = 1"};
    host::TModuleHost& host = Host();
    PauseInF1(host);
    const std::string request = debugwire::TConsoleRequest{1, "Statement", kStatements[state.range(0)]}.Text();
    for (auto _ : state) {
        const std::string reply = Ask(host, debugwire::ConsoleProcess, request);
        if (!debugwire::TConsoleReply::Read(reply).done) state.SkipWithError(reply.c_str());
    }
    Shut(host);
}
BENCHMARK(ConsoleStatement)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// An expression's value, as the repl answers it.
void ConsoleExpression(benchmark::State& state) {
    host::TModuleHost& host = Host();
    PauseInF1(host);
    const std::string request = debugwire::TConsoleRequest{0, "Auto", "F3(x) + items(1).Count"}.Text();
    for (auto _ : state) {
        const std::string reply = Ask(host, debugwire::ConsoleProcess, request);
        if (!debugwire::TConsoleReply::Read(reply).hasValue) state.SkipWithError(reply.c_str());
    }
    Shut(host);
}
BENCHMARK(ConsoleExpression)->Unit(benchmark::kMillisecond);

void SetValue(benchmark::State& state) {
    host::TModuleHost& host = Host();
    PauseInF1(host);
    const std::string request = debugwire::TSetValueRequest{1, "items(3).Name", "three"}.Text();
    for (auto _ : state) {
        const std::string reply = Ask(host, debugwire::SetValueProcess, request);
        if (!debugwire::TConsoleReply::Read(reply).done) state.SkipWithError(reply.c_str());
    }
    Shut(host);
}
BENCHMARK(SetValue)->Unit(benchmark::kMillisecond);

// Completions of a console line on the 10,000-line script: the first request (which builds
// the model, arg 1) and the ones after it (arg 0), of a name and of members after a dot.
void Completions(benchmark::State& state) {
    const std::vector<std::string> lines = LongScript();
    const bool first = state.range(0) == 1;
    host::dap::TConsoleCompleter warm(lines, {});
    warm.Complete("? F99", 5, 9);
    for (auto _ : state) {
        if (first) {
            host::dap::TConsoleCompleter cold(lines, {});
            benchmark::DoNotOptimize(cold.Complete("? F99", 5, 9));
        } else {
            benchmark::DoNotOptimize(warm.Complete("? F99", 5, 9));
            benchmark::DoNotOptimize(warm.Complete("items(1).", 9, 9));
        }
    }
}
BENCHMARK(Completions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
