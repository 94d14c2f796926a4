// clientbasic: runs a Basic script from the command line.
//   clientbasic FILE.bas                 run Sub Main; prints on stdout, errors on stderr
//   clientbasic --step-into FILE.bas     run by debug steps, each line reached on stderr
//   clientbasic --step-over FILE.bas
//   clientbasic --help | -h              this usage on stdout
// Exit status: 0 ran, 1 compile or run-time error, 2 usage or unreadable file.
#include <cstdio>
#include <cstring>
#include <string>

#include "Enable32.h"

namespace {

const char* gFile = "";
bool gFailed = false;

int32_t MS_STDCALL Output(TEnOutputInfo* info) {
    if (info->Kind == 0) {
        std::fputs(info->PrintText ? info->PrintText : "", stdout);
        std::fputc('\n', stdout);
    } else {
        // The first compile error only: the rest follow from it.
        if (info->Kind == 1 && gFailed) return 0;
        gFailed = true;
        std::fflush(stdout);
        std::fprintf(stderr, "%s:%d: %s\n", gFile, static_cast<int>(info->ErrorLine), info->ErrorText ? info->ErrorText : "");
    }
    return 0;
}

constexpr const char* UsageText =
    "usage: clientbasic [--step-into | --step-over] FILE.bas\n"
    "  runs Sub Main of FILE.bas; print output on standard output, errors on standard error\n"
    "  --step-into  runs it by debug steps into procedures, each line reached on standard error\n"
    "  --step-over  the same, stepping over procedure calls\n"
    "exit 0: ran, 1: a compile or run-time error, 2: usage or an unreadable file\n";

int Usage() {
    std::fputs(UsageText, stderr);
    return 2;
}

// The whole file as it is. Through stdio, not streams: a stream sets up the locale
// machinery, a cost every run would pay at start.
bool ReadFile(const char* path, std::string& out) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    char buffer[16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool IsHelp(const char* argument) { return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0; }

}  // namespace

int main(int argc, char** argv) {
    int mode = 0;  // 0 run, 1 step into, 2 step over
    int k = 1;
    if (k < argc && IsHelp(argv[k])) {
        std::fputs(UsageText, stdout);
        return 0;
    }
    if (k < argc && std::strcmp(argv[k], "--step-into") == 0) mode = 1, ++k;
    else if (k < argc && std::strcmp(argv[k], "--step-over") == 0) mode = 2, ++k;
    if (k + 1 != argc) return Usage();
    gFile = argv[k];
    std::string text;
    if (!ReadFile(gFile, text)) {
        std::fprintf(stderr, "clientbasic: cannot read %s\n", gFile);
        return 2;
    }

    TEnContext ctx = 0;
    if (enaCreateContextA("clientbasic", nullptr, nullptr, &ctx) != 0) return 2;
    enaRegisterOutputCallbackA(ctx, Output);
    int status = 0;
    if (enaAppendTextA(ctx, text.c_str()) != 0 || enaCompile(ctx) != 0) {
        status = 1;
    } else if (mode == 0) {
        if (enaExecute(ctx) != 0) status = 1;
    } else {
        for (;;) {
            int32_t line = 0;
            int32_t r = mode == 1 ? enaDebugStepInto(ctx, nullptr, &line) : enaDebugStep(ctx, nullptr, &line);
            if (r != 0) {
                status = 1;
                break;
            }
            std::fflush(stdout);
            std::fprintf(stderr, "%d\n", static_cast<int>(line));
            if (line == -1) break;
        }
    }
    enaFreeContext(ctx);
    std::fflush(stdout);
    return status != 0 || gFailed ? 1 : 0;
}
