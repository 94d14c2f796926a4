// What calls of a class's methods and Property procedures cost beside calls of module
// procedures with the same arguments (goal: no slower): one loop of calls each, the loop's
// own cost taken out. per_call_ns of each form; ratio: the class form over the module form.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "Enable32.h"

namespace {

constexpr int kTurns = 1000000;

int32_t MS_STDCALL Quiet(TEnOutputInfo* info) {
    if (info->Kind != 0) std::fprintf(stderr, "line %d: %s\n", static_cast<int>(info->ErrorLine), info->ErrorText);
    return 0;
}

// A project: Main's loop around `body`, a module of procedures and a class of the same.
std::string Script(const std::string& body) {
    return "Attribute VB_Name = \"Main\"\n"
           "Sub Main\n"
           "    Dim i As Long, total As Long\n"
           "    Dim c As Counter\n"
           "    Set c = New Counter\n"
           "    For i = 1 To " + std::to_string(kTurns) + "\n" + "        " + body + "\n" +
           "    Next\n"
           "End Sub\n"
           "Attribute VB_Name = \"Tools\"\n"
           "Private mValue As Long\n"
           "Function Add(ByVal a As Long, ByVal b As Long) As Long\n    Add = a + b\nEnd Function\n"
           "Function GetValue() As Long\n    GetValue = mValue\nEnd Function\n"
           "Sub SetValue(ByVal v As Long)\n    mValue = v\nEnd Sub\n"
           "VERSION 1.0 CLASS\nBEGIN\n  MultiUse = -1\nEND\n"
           "Attribute VB_Name = \"Counter\"\n"
           "Private mValue As Long\n"
           "Public Function Add(ByVal a As Long, ByVal b As Long) As Long\n    Add = a + b\nEnd Function\n"
           "Public Property Get Value() As Long\n    Value = mValue\nEnd Property\n"
           "Public Property Let Value(ByVal v As Long)\n    mValue = v\nEnd Property\n";
}

// Seconds one run of the script takes, compiled once.
double RunSeconds(const std::string& text) {
    TEnContext ctx = 0;
    enaCreateContextA("bench", nullptr, nullptr, &ctx);
    enaRegisterOutputCallbackA(ctx, Quiet);
    if (enaAppendTextA(ctx, text.c_str()) != 0 || enaCompile(ctx) != 0) {
        enaFreeContext(ctx);
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    const int32_t r = enaExecute(ctx);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    enaFreeContext(ctx);
    return r == 0 ? seconds : -1;
}

// The cost per call of `body` over the loop that does `bare` instead, the best of the runs.
void Measure(benchmark::State& state, const std::string& moduleBody, const std::string& classBody, const std::string& bare) {
    const std::string module = Script(moduleBody), cls = Script(classBody), loop = Script(bare);
    double bestModule = 1e9, bestClass = 1e9;
    for (auto _ : state) {
        const double m = RunSeconds(module), c = RunSeconds(cls), b = RunSeconds(loop);
        if (m < 0 || c < 0 || b < 0) {
            state.SkipWithError("the script failed");
            return;
        }
        bestModule = std::min(bestModule, (m - b) / kTurns);
        bestClass = std::min(bestClass, (c - b) / kTurns);
    }
    state.counters["module_ns"] = bestModule * 1e9;
    state.counters["class_ns"] = bestClass * 1e9;
    state.counters["ratio"] = bestClass / bestModule;
}

void BM_Method(benchmark::State& state) { Measure(state, "total = Tools.Add(i, 1)", "total = c.Add(i, 1)", "total = i + 1"); }
void BM_PropertyGet(benchmark::State& state) { Measure(state, "total = Tools.GetValue", "total = c.Value", "total = i"); }
void BM_PropertyLet(benchmark::State& state) { Measure(state, "Tools.SetValue i", "c.Value = i", "total = i"); }
BENCHMARK(BM_Method)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropertyGet)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropertyLet)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
