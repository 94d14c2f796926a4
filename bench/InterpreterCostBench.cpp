// What the interpreter costs a host, through the ENABLE32 entry points a host calls:
//   - a context made, a 20-line script appended, compiled and run, and freed: what every
//     Run Macro and every debugger Reset pays (goal: at most 1 ms);
//   - compiling a generated 10,000-line script of ordinary code (goal: at most 10 ms);
//   - the memory a 1,000,000-element Long array takes (goal: at most 4.5 MB at the peak),
//     counted by the replaced global operator new / delete below and, beside it, the
//     resident set;
//   - one debug step (enaDebugStepInto) of a simple line in a loop, beside the cost of the
//     same line inside enaExecute (goal: a step at most 2 times the line's cost).
// The counters carry the numbers: per_line, per_step and per_iteration are times, the
// *_bytes counters are bytes.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Enable32.h"

// Every allocation of the program goes through here, so the bytes the interpreter holds
// can be read at any moment. Sizes are the allocator's own (malloc_usable_size), the same
// at allocation and release.
namespace {
std::atomic<int64_t> gLiveBytes{0};
std::atomic<int64_t> gPeakBytes{0};

void Count(void* p) {
    const int64_t size = static_cast<int64_t>(malloc_usable_size(p));
    const int64_t live = gLiveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    int64_t peak = gPeakBytes.load(std::memory_order_relaxed);
    while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}
void* Allocate(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    Count(p);
    return p;
}
void* AllocateAligned(size_t n, std::align_val_t al) {
    void* p = nullptr;
    const size_t alignment = static_cast<size_t>(al) < sizeof(void*) ? sizeof(void*) : static_cast<size_t>(al);
    if (posix_memalign(&p, alignment, n ? n : 1) != 0) throw std::bad_alloc();
    Count(p);
    return p;
}
void Release(void* p) {
    if (!p) return;
    gLiveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
}  // namespace

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(size_t n, std::align_val_t al) { return AllocateAligned(n, al); }
void* operator new[](size_t n, std::align_val_t al) { return AllocateAligned(n, al); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Release(p); }

namespace {

int32_t MS_STDCALL Quiet(TEnOutputInfo* info) {
    if (info->Kind != 0) std::fprintf(stderr, "line %d: %s\n", static_cast<int>(info->ErrorLine), info->ErrorText);
    return 0;
}

// A compiled context of the text, or 0 (the error has gone to standard error).
TEnContext Compiled(const std::string& text) {
    TEnContext ctx = 0;
    if (enaCreateContextA("bench", nullptr, nullptr, &ctx) != 0) return 0;
    enaRegisterOutputCallbackA(ctx, Quiet);
    if (enaAppendTextA(ctx, text.c_str()) != 0 || enaCompile(ctx) != 0) {
        enaFreeContext(ctx);
        return 0;
    }
    return ctx;
}

// A short script of the usual kind: declarations, a loop, text, a call and a print.
const char* const kTwentyLines =
    "Option Explicit\n"
    "Dim total As Long\n"
    "Function Label(ByVal n As Long) As String\n"
    "    If n Mod 2 = 0 Then\n"
    "        Label = \"even \" & CStr(n)\n"
    "    Else\n"
    "        Label = \"odd \" & CStr(n)\n"
    "    End If\n"
    "End Function\n"
    "Sub Main\n"
    "    Dim i As Integer, s As String, values(1 To 5) As Long\n"
    "    For i = 1 To 5\n"
    "        values(i) = i * i\n"
    "        total = total + values(i)\n"
    "    Next i\n"
    "    s = Label(total)\n"
    "    If Len(s) > 3 Then s = UCase$(Left$(s, 1)) & Mid$(s, 2)\n"
    "    Print s; \" \"; total\n"
    "End Sub\n"
    "' end\n";

void ContextCompileRun(benchmark::State& state) {
    for (auto _ : state) {
        TEnContext ctx = 0;
        int32_t r = enaCreateContextA("bench", nullptr, nullptr, &ctx);
        if (r == 0) {
            enaRegisterOutputCallbackA(ctx, Quiet);
            r = enaAppendTextA(ctx, kTwentyLines);
            if (r == 0) r = enaCompile(ctx);
            if (r == 0) r = enaExecute(ctx);
        }
        enaFreeContext(ctx);
        if (r != 0) {
            state.SkipWithError("the 20-line script failed");
            break;
        }
    }
}
BENCHMARK(ContextCompileRun)->Unit(benchmark::kMicrosecond);

// One procedure of the generated script, in one of a few shapes that take turns; each
// calls the one before it, so the names must resolve.
void AppendProcedure(std::string& out, int k) {
    const std::string n = std::to_string(k);
    const std::string prev = std::to_string(k - 1);
    switch (k % 4) {
        case 0:
            out += "Function Calc" + n + "(ByVal n As Long, ByVal t As String) As Long\n"
                   "    Dim i As Long, total As Long, s As String, d As Double\n"
                   "    total = n * " + std::to_string(k % 7 + 1) + " + Len(t)\n"
                   "    For i = 1 To n\n"
                   "        If i Mod 3 = 0 Then\n"
                   "            total = total + i * 2\n"
                   "        ElseIf i Mod 5 = 0 Then\n"
                   "            total = total - i \\ 2\n"
                   "        ElseIf i > 100 And t <> \"\" Then\n"
                   "            total = total Xor i\n"
                   "        Else\n"
                   "            total = total + 1\n"
                   "        End If\n"
                   "    Next i\n"
                   "    Select Case total Mod 4\n"
                   "        Case 0\n"
                   "            s = \"zero\" & CStr(total)\n"
                   "        Case 1, 2\n"
                   "            s = UCase$(Left$(t, 3)) & Mid$(t, 2)\n"
                   "        Case Is > 2\n"
                   "            s = Trim$(Str$(total)) + \"x\"\n"
                   "        Case Else\n"
                   "            s = \"\"\n"
                   "    End Select\n"
                   "    d = Sqr(Abs(total)) / 3.5 + " + n + " * 1.25\n"
                   "    If Len(s) > 10 And d > 2 Then Print s; d\n";
            if (k > 0) out += "    If n > 0 Then total = total + Shape" + prev + "(n - 1)\n";
            out += "    Calc" + n + " = total\n"
                   "End Function\n"
                   "\n";
            break;
        case 1:
            out += "Sub Report" + n + "(ByVal title As String, values() As Long)\n"
                   "    Dim i As Integer, text1 As String, sum As Long, avg As Double\n"
                   "    text1 = title & \": \"\n"
                   "    For i = LBound(values) To UBound(values)\n"
                   "        sum = sum + values(i)\n"
                   "        text1 = text1 & Format(values(i), \"0000\") & \" \"\n"
                   "    Next\n"
                   "    If UBound(values) >= LBound(values) Then\n"
                   "        avg = sum / (UBound(values) - LBound(values) + 1)\n"
                   "    End If\n"
                   "    Print text1; \" sum=\"; sum; \" avg=\"; Round(avg, 2)\n"
                   "    Call Calc" + prev + "(sum Mod 10, text1)\n"
                   "End Sub\n"
                   "\n";
            break;
        case 2:
            out += "Function Words" + n + "(ByVal text As String) As Integer\n"
                   "    Dim count As Integer, pos As Integer, word As String\n"
                   "    text = Trim(text) & \" \"\n"
                   "    Do While Len(text) > 0\n"
                   "        pos = InStr(text, \" \")\n"
                   "        word = Left(text, pos - 1)\n"
                   "        If word Like \"[A-Z]*\" Then count = count + 2 Else count = count + 1\n"
                   "        text = LTrim(Mid(text, pos + 1))\n"
                   "    Loop\n"
                   "    While count > 100\n"
                   "        count = count - 100\n"
                   "    Wend\n"
                   "    Words" + n + " = count\n"
                   "End Function\n"
                   "\n";
            break;
        default:
            out += "Function Shape" + n + "(ByVal size As Long) As Long\n"
                   "    Dim area As Long, kind As String, grid(1 To 4, 1 To 4) As Integer\n"
                   "    Dim r As Integer, c As Integer\n"
                   "    For r = 1 To 4\n"
                   "        For c = 1 To 4\n"
                   "            grid(r, c) = (r * c + size) Mod 9\n"
                   "            area = area + grid(r, c)\n"
                   "        Next c\n"
                   "    Next r\n"
                   "    Select Case size\n"
                   "        Case 0 To 9: kind = \"small\"\n"
                   "        Case 10 To 99: kind = \"medium\"\n"
                   "        Case Else: kind = \"large\"\n"
                   "    End Select\n"
                   "    If kind = \"large\" Then\n"
                   "        area = area * 2 - Words" + prev + "(kind & \" Shape\")\n"
                   "    Else\n"
                   "        area = area + Len(kind) ^ 2\n"
                   "    End If\n"
                   "    Shape" + n + " = area\n"
                   "End Function\n"
                   "\n";
            break;
    }
}

int CountLines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

// The 10,000-line script: module declarations, procedures until the lines are nearly
// used up, then Sub Main calling some of them; comment lines fill up to the count.
std::string TenThousandLines(int& procedures) {
    const int target = 10000;
    std::string out =
        "' generated for the compile benchmark\n"
        "Option Explicit\n"
        "Type Item\n"
        "    Id As Long\n"
        "    Label As String\n"
        "    Weight As Double\n"
        "End Type\n"
        "Const Limit = 100\n"
        "Dim Counter As Long\n"
        "Dim Names(1 To 10) As String\n"
        "\n";
    const std::string mainHead = "Sub Main\n    Dim v(1 To 3) As Long, it As Item\n    v(1) = 1: v(2) = 2: v(3) = 3\n";
    const std::string mainTail = "End Sub\n";
    int k = 0;
    for (;;) {
        std::string next;
        AppendProcedure(next, k);
        // Room left for the procedure, Main and a call line per 20 procedures.
        if (CountLines(out) + CountLines(next) + 8 + (k + 1) / 20 > target) break;
        out += next;
        ++k;
    }
    procedures = k + 1;
    out += mainHead;
    for (int j = 1; j < k; j += 20) {
        if (j % 4 == 1) out += "    Report" + std::to_string(j) + " \"r\", v\n";
        else out += "    Counter = Counter + " + std::to_string(j) + "\n";
    }
    out += "    it.Id = Calc0(3, \"abc\")\n    Print it.Id\n" + mainTail;
    while (CountLines(out) < target) out += "' filler\n";
    return out;
}

void CompileTenThousandLines(benchmark::State& state) {
    int procedures = 0;
    const std::string text = TenThousandLines(procedures);
    for (auto _ : state) {
        state.PauseTiming();
        TEnContext ctx = 0;
        enaCreateContextA("bench", nullptr, nullptr, &ctx);
        enaRegisterOutputCallbackA(ctx, Quiet);
        enaAppendTextA(ctx, text.c_str());
        state.ResumeTiming();
        int32_t r = enaCompile(ctx);
        state.PauseTiming();
        enaFreeContext(ctx);
        state.ResumeTiming();
        if (r != 0) {
            state.SkipWithError("the generated script does not compile");
            break;
        }
    }
    state.counters["lines"] = CountLines(text);
    state.counters["procedures"] = procedures;
}
BENCHMARK(CompileTenThousandLines)->Unit(benchmark::kMillisecond);

int64_t ResidentBytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

// The array lives in a module variable, so it is still there when enaExecute returns;
// Release frees it again for the next round.
void MillionLongArray(benchmark::State& state) {
    TEnContext ctx = Compiled(
        "Dim a() As Long\n"
        "Sub Main\n"
        "    ReDim a(1 To 1000000)\n"
        "    a(1) = 1\n"
        "    a(1000000) = 2\n"
        "End Sub\n"
        "Sub Release\n"
        "    Erase a\n"
        "End Sub\n");
    if (!ctx) {
        state.SkipWithError("the array script does not compile");
        return;
    }
    int64_t held = 0, peak = 0, resident = 0;
    for (auto _ : state) {
        const int64_t before = gLiveBytes.load();
        const int64_t residentBefore = ResidentBytes();
        gPeakBytes.store(before);
        if (enaExecute(ctx) != 0) {
            state.SkipWithError("the array script failed");
            break;
        }
        held = gLiveBytes.load() - before;
        peak = gPeakBytes.load() - before;
        resident = ResidentBytes() - residentBefore;
        state.PauseTiming();
        enaCallFunctionA(ctx, "Release", nullptr);
        malloc_trim(0);
        state.ResumeTiming();
    }
    enaFreeContext(ctx);
    state.counters["held_bytes"] = static_cast<double>(held);
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["resident_bytes"] = static_cast<double>(resident);
    state.counters["bytes_per_element"] = static_cast<double>(held) / 1e6;
}
BENCHMARK(MillionLongArray)->Unit(benchmark::kMillisecond)->Iterations(5);

// The line whose cost is compared: one assignment of an arithmetic expression.
const char* const kLine = "        s = s + i Mod 7\n";

// A loop whose body is `lines` copies of the line.
std::string Loop(long long n, int lines) {
    std::string body;
    for (int k = 0; k < lines; ++k) body += kLine;
    return "Sub Main\n"
           "    Dim s As Long, i As Long\n"
           "    For i = 1 To " + std::to_string(n) + "\n" + body +
           "    Next i\n"
           "End Sub\n";
}

constexpr long long kRunIterations = 1000000;
// The body lengths measured: the line's own cost is the difference between the two
// longer loops over the lines between them, in Execute as in steps (the Next line and
// the loop's start drop out).
constexpr int kShortBody = 1;
constexpr int kLongBody = 9;

// The loop inside enaExecute; per_iteration is one turn (the body lines and one Next).
void ExecuteLoop(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    TEnContext ctx = Compiled(Loop(kRunIterations, lines));
    if (!ctx) {
        state.SkipWithError("the loop does not compile");
        return;
    }
    for (auto _ : state)
        if (enaExecute(ctx) != 0) {
            state.SkipWithError("the loop failed");
            break;
        }
    enaFreeContext(ctx);
    state.counters["per_iteration"] = benchmark::Counter(static_cast<double>(kRunIterations),
                                                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ExecuteLoop)->ArgName("body")->Arg(kShortBody)->Arg(0)->Arg(kLongBody)->Unit(benchmark::kMillisecond);

// enaDebugStepInto through the same loop (long enough never to end here): each step runs
// one line, the body lines and the Next line in turn.
void StepIntoLoop(benchmark::State& state) {
    TEnContext ctx = Compiled(Loop(2000000000LL, static_cast<int>(state.range(0))));
    if (!ctx) {
        state.SkipWithError("the loop does not compile");
        return;
    }
    int32_t line = 0;
    enaDebugStepInto(ctx, nullptr, &line);  // enters Main
    for (auto _ : state) {
        if (enaDebugStepInto(ctx, nullptr, &line) != 0 || line < 0) {
            state.SkipWithError("the step failed or the loop ended");
            break;
        }
        benchmark::DoNotOptimize(line);
    }
    enaFreeContext(ctx);
    state.counters["per_step"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(StepIntoLoop)->ArgName("body")->Arg(kShortBody)->Arg(kLongBody);

// Prints the table as usual, then the numbers beside their goals.
class GoalReporter : public benchmark::ConsoleReporter {
   public:
    GoalReporter() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the medians count, otherwise the single runs.
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            const std::string name = r.run_name.str();
            const double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            if (name.rfind("ContextCompileRun", 0) == 0) context_ = seconds;
            if (name.rfind("CompileTenThousandLines", 0) == 0) compile_ = seconds;
            if (name.rfind("MillionLongArray", 0) == 0) {
                arrayBytes_ = r.counters.at("held_bytes");
                arrayPeak_ = r.counters.at("peak_bytes");
            }
            const std::string shortBody = "/body:" + std::to_string(kShortBody), longBody = "/body:" + std::to_string(kLongBody);
            if (name == "ExecuteLoop" + shortBody) withBody_ = seconds / kRunIterations;
            if (name == "ExecuteLoop" + longBody) longLoop_ = seconds / kRunIterations;
            if (name == "ExecuteLoop/body:0") empty_ = seconds / kRunIterations;
            if (name == "StepIntoLoop" + shortBody) step_ = seconds;
            if (name == "StepIntoLoop" + longBody) longStep_ = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Summary() const {
        std::printf("\ngoals\n");
        if (context_ > 0) std::printf("  context + 20 lines compiled and run %8.3f ms   (goal <= 1 ms)\n", context_ * 1e3);
        if (compile_ > 0) std::printf("  compile 10,000 lines      %8.1f ms   (goal <= 10 ms)\n", compile_ * 1e3);
        if (arrayBytes_ > 0)
            std::printf("  1,000,000-element Long array %6.2f MB held, %.2f MB at the peak (%.1f bytes an element)   (goal <= 4.5 MB)\n",
                        arrayBytes_ / 1e6, arrayPeak_ / 1e6, arrayBytes_ / 1e6);
        if (step_ > 0 && longStep_ > 0 && withBody_ > 0 && longLoop_ > withBody_) {
            // Per turn of the loop: (body lines + 1) steps, or one iteration in Execute.
            constexpr int extra = kLongBody - kShortBody;
            const double line = (longLoop_ - withBody_) / extra;
            const double lineStep = (longStep_ * (kLongBody + 1) - step_ * (kShortBody + 1)) / extra;
            std::printf("  the body line inside Execute %6.1f ns   a debug step of it %6.1f ns   step / line: %.2fx (goal <= 2x)\n",
                        line * 1e9, lineStep * 1e9, lineStep / line);
            std::printf("  (the cost of %d more copies of the line, in a loop of %d and of %d, per line)\n", extra, kShortBody,
                        kLongBody);
            std::printf("  a step in the loop of %d line: %.1f ns (the body line and the Next line by turns); its iteration "
                        "in Execute %.1f ns",
                        kShortBody, step_ * 1e9, withBody_ * 1e9);
            if (empty_ > 0) std::printf(", the empty loop's %.1f ns", empty_ * 1e9);
            std::printf("\n");
        }
    }

   private:
    double context_ = 0, compile_ = 0, arrayBytes_ = 0, arrayPeak_ = 0, withBody_ = 0, empty_ = 0, step_ = 0;
    double longLoop_ = 0, longStep_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Summary();
    benchmark::Shutdown();
    return 0;
}
