// What a script's call of a host function costs, through the real module: a TClientBasic
// (the runtime object every Run Macro makes) over the real ENABLE32 library, its host
// functions bound by name as a run binds them. Each loop of a million calls runs beside a C
// loop calling the same bound function through its address, and beside the script's loop
// without the call; the counters are calls per second of each loop, the script's share of
// the C loop's rate, and what the interpreter adds to one call (the script's loop less its
// loop without the call, less the C call).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/forms/Backend.h"
#include "src/engine/EnableLibrary.h"
#include "src/runtime/ClientBasic.h"
#include "src/runtime/ClientBasicHeader.h"
#include "src/runtime/ClientBasicFunctions.h"
#include "src/runtime/ClientBasicParameters.h"

namespace {

constexpr int kCalls = 1000000;

// A host function as a script calls it: its statement in the loop, the loop's statement
// without it, and the C call of its bound address.
struct Case {
    const char* name;  // as the declaration header names it
    const char* call;
    const char* without;
    int32_t (*c)(void* entry, int32_t i);
};

// The key state of Shift (no arguments, an Integer answer), and a parameter read back (a
// ByVal String and a ByRef Long, the way a script reads a process's answers).
int32_t CallKey(void* entry, int32_t) { return reinterpret_cast<int32_t(MS_STDCALL*)()>(entry)(); }
int32_t CallGet(void* entry, int32_t) {
    int32_t value = 0;
    reinterpret_cast<void(MS_STDCALL*)(const char*, int32_t*)>(entry)("Count", &value);
    return value;
}
const Case kCases[] = {
    {"ShiftKeyDown", "total = total + ShiftKeyDown()", "total = total + 0", &CallKey},
    {"GetLongIntParameter", "GetLongIntParameter \"Count\", n: total = total + n", "total = total + n", &CallGet},
};

std::string Script(const std::string& statement) {
    return "Sub Main\n"
           "    Dim i As Long, n As Long, total As Long\n"
           "    For i = 1 To " + std::to_string(kCalls) + "\n"
           "        " + statement + "\n"
           "    Next\n"
           "    Print total\n"
           "End Sub\n";
}

// Seconds one run of the script takes on a fresh runtime object (compiled untimed).
double ScriptSeconds(const std::string& text) {
    auto runtime = TClientBasic::CreateForHost();
    runtime->OnPrint = [](TEnable&, const char*) {};
    runtime->AppendText(text);
    runtime->Compile();
    if (runtime->Status() != 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    runtime->Execute();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return runtime->Status() == 0 ? seconds : -1;
}

double CSeconds(const Case& c, void* entry) {
    // the address through a volatile: the loop calls it as a script's call does, unseen
    void* volatile bound = entry;
    int32_t total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 1; i <= kCalls; ++i) total += c.c(bound, i);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(total);
    return seconds;
}

void BM_HostCall(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    state.SetLabel(c.name);
    enable::LoadEngineLibrary();
    forms::SelectBackend(forms::TBackendKind::Headless);
    clientbasic::CreateParameterBuffer();
    clientbasic::ResetParameterBuffer();
    clientbasic::AddLongIntParameter("Count", 3);
    void* entry = clientbasic::FindHostFunction(c.name);
    if (!entry) {
        state.SkipWithError("no such host function");
        return;
    }
    const std::string withCall = Script(c.call), without = Script(c.without);
    double script = 1e9, loop = 1e9, direct = 1e9;
    for (auto _ : state) {
        const double a = ScriptSeconds(withCall), b = ScriptSeconds(without);
        if (a < 0 || b < 0) {
            state.SkipWithError("the script failed");
            return;
        }
        script = std::min(script, a);
        loop = std::min(loop, b);
        direct = std::min(direct, CSeconds(c, entry));
    }
    state.counters["script_calls_per_s"] = kCalls / script;
    state.counters["c_calls_per_s"] = kCalls / direct;
    state.counters["script_share"] = direct / script;  // of the C loop's rate
    state.counters["added_ns"] = (script - loop - direct) / kCalls * 1e9;
}
BENCHMARK(BM_HostCall)->DenseRange(0, 1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
