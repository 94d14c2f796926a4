// What a call through Declare ... Lib costs (goal: at most 200 ns natively): a loop of
// calls of the C library's abs, beside the same loop with the call left out. per_call is
// the difference per turn.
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

std::string Script(bool call) {
    return std::string("Private Declare PtrSafe Function CAbs Lib \"libc.so.6\" Alias \"abs\" (ByVal n As Long) As Long\n"
                       "Sub Main\n"
                       "    Dim i As Long, total As Long\n"
                       "    For i = 1 To ") +
           std::to_string(kTurns) + "\n" + (call ? "        total = CAbs(-i)\n" : "        total = -i\n") +
           "    Next\n"
           "End Sub\n";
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
    enaExecute(ctx);  // the library is loaded and the call prepared at the first run's first call
    const auto start = std::chrono::steady_clock::now();
    const int32_t r = enaExecute(ctx);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    enaFreeContext(ctx);
    return r == 0 ? seconds : -1;
}

void BM_DeclareCall(benchmark::State& state) {
    const std::string withCall = Script(true), without = Script(false);
    double best = 1e9;
    for (auto _ : state) {
        const double a = RunSeconds(withCall), b = RunSeconds(without);
        if (a < 0 || b < 0) {
            state.SkipWithError("the script failed");
            return;
        }
        best = std::min(best, (a - b) / kTurns);
    }
    state.counters["per_call_ns"] = best * 1e9;
    state.counters["goal_ns"] = 200;
}
BENCHMARK(BM_DeclareCall)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
