// A fixed number of debug steps (enaDebugStepInto) or of loop turns in enaExecute, for an
// instruction counter (callgrind): runs of two sizes, the difference per added step or turn.
//   step_count step <steps> <body lines>
//   step_count run <turns> <body lines>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Enable32.h"

namespace {

int32_t MS_STDCALL Quiet(TEnOutputInfo* info) {
    if (info->Kind != 0) std::fprintf(stderr, "line %d: %s\n", static_cast<int>(info->ErrorLine), info->ErrorText);
    return 0;
}

std::string Loop(long long n, int lines) {
    std::string body;
    for (int k = 0; k < lines; ++k) body += "        s = s + i Mod 7\n";
    return "Sub Main\n    Dim s As Long, i As Long\n    For i = 1 To " + std::to_string(n) + "\n" + body +
           "    Next i\nEnd Sub\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: step_count step|run <count> <body lines>\n");
        return 2;
    }
    const std::string mode = argv[1];
    const long long count = std::atoll(argv[2]);
    const int lines = std::atoi(argv[3]);
    TEnContext ctx = 0;
    if (enaCreateContextA("count", nullptr, nullptr, &ctx) != 0) return 1;
    enaRegisterOutputCallbackA(ctx, Quiet);
    const bool steps = mode == "step";
    if (enaAppendTextA(ctx, Loop(steps ? 2000000000LL : count, lines).c_str()) != 0 || enaCompile(ctx) != 0) return 1;
    int32_t line = 0;
    int32_t r = 0;
    if (steps) {
        r = enaDebugStepInto(ctx, nullptr, &line);  // enters Main
        for (long long k = 0; k < count && r == 0 && line >= 0; ++k) r = enaDebugStepInto(ctx, nullptr, &line);
    } else {
        r = enaExecute(ctx);
    }
    enaFreeContext(ctx);
    return r == 0 && line >= 0 ? 0 : 1;
}
