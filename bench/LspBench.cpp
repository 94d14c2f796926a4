// What the language server costs an editor, through its messages (TLspServer::Handle):
//   - the first diagnostics of a generated 10,000-line module (goal: at most 150 ms);
//   - diagnostics after a one-character edit in it (goal: at most 30 ms);
//   - completion, hover and signature help in it once its model is built (goal: completion
//     at most 10 ms);
//   - the memory a 50,000-line module holds open (goal: at most 50 MB): the resident set
//     grown by opening it, in the counter rss_bytes;
//   - a project of five modules of 2,000 lines, all open: the first diagnostics of all of
//     them (goal: at most 150 ms), and of all of them after a one-character edit in one;
//   - the memory a project of 50,000 lines (five modules of 10,000) holds open (goal: at most
//     50 MB), in rss_bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/lsp/Server.h"

namespace {

using host::lsp::TJson;
using host::lsp::TLspServer;

// Ordinary code: procedures of ten lines with declarations, a loop, calls of each other,
// of the library and of the host.
std::string Module(int lines, const std::string& prefix = {}) {
    std::string text = (prefix.empty() ? "" : "Attribute VB_Name = \"" + prefix + "\"\n") + "Option Explicit\nDim counter As Long\n";
    for (int p = 0; text.size() < 1 || p * 10 < lines - 2; ++p) {
        const std::string n = prefix + std::to_string(p);
        text += "Function Step" + n + "(ByVal a As Long, b As String) As Long\n"
                "    Dim k As Long, total As Long\n"
                "    For k = 1 To a\n"
                "        total = total + k * 2 + Len(b)\n"
                "    Next k\n"
                "    If total > 100 Then ShowInfo \"big \" & CStr(total)\n"
                "    counter = counter + 1\n"
                "    Step" + n + " = total" + (p > 0 ? " + Step" + prefix + std::to_string(p - 1) + "(a - 1, b)" : std::string()) + "\n"
                "    b = Mid$(b, 2)\n"
                "End Function\n";
    }
    return text;
}

TJson Parse(const std::string& text) {
    TJson value;
    std::string error;
    host::dap::ParseJson(text, value, error);
    return value;
}

TJson Open(const std::string& text, const std::string& uri = "file:///big.bas") {
    TJson doc = TJson::Object();
    doc.Set("uri", uri);
    doc.Set("version", 1);
    doc.Set("text", text);
    TJson params = TJson::Object();
    params.Set("textDocument", std::move(doc));
    TJson note = TJson::Object();
    note.Set("jsonrpc", "2.0");
    note.Set("method", "textDocument/didOpen");
    note.Set("params", std::move(params));
    return note;
}

TJson At(const char* method, int line, int character) {
    return Parse(std::string(R"({"jsonrpc":"2.0","id":7,"method":")") + method +
                 R"(","params":{"textDocument":{"uri":"file:///big.bas"},"position":{"line":)" + std::to_string(line) +
                 R"(,"character":)" + std::to_string(character) + "}}}");
}

TLspServer& Opened(TLspServer& server, int lines) {
    server.Handle(Parse(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"));
    server.Handle(Open(Module(lines)));
    return server;
}

void FirstDiagnostics(benchmark::State& state) {
    const TJson open = Open(Module(10000));
    for (auto _ : state) {
        TLspServer server;
        server.Handle(Parse(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"));
        benchmark::DoNotOptimize(server.Handle(open));
    }
}
BENCHMARK(FirstDiagnostics)->Unit(benchmark::kMillisecond);

void EditDiagnostics(benchmark::State& state) {
    TLspServer server;
    Opened(server, 10000);
    int version = 2;
    bool insert = true;
    for (auto _ : state) {
        // Types an "x" into a name in the middle and takes it away again.
        const std::string change = std::string(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///big.bas","version":)") +
                                   std::to_string(version++) +
                                   R"(},"contentChanges":[{"range":{"start":{"line":5003,"character":9},"end":{"line":5003,"character":)" +
                                   (insert ? "9" : "10") + R"(}},"text":")" + (insert ? "x" : "") + R"("}]}})";
        insert = !insert;
        benchmark::DoNotOptimize(server.Handle(Parse(change)));
    }
}
BENCHMARK(EditDiagnostics)->Unit(benchmark::kMillisecond);

void Request(benchmark::State& state, const char* method, int line, int character) {
    TLspServer server;
    Opened(server, 10000);
    const TJson request = At(method, line, character);
    server.Handle(request);  // the model is built by the first question
    for (auto _ : state) benchmark::DoNotOptimize(server.Handle(request));
}
// At the start of a statement (keywords, names in scope, library and host functions), and
// after "Sho".
BENCHMARK_CAPTURE(Request, completion_statement, "textDocument/completion", 5003, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Request, completion_prefix, "textDocument/completion", 5007, 27)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Request, hover, "textDocument/hover", 5005, 9)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Request, signature_help, "textDocument/signatureHelp", 5009, 31)->Unit(benchmark::kMillisecond);
// A module variable used in every procedure.
BENCHMARK_CAPTURE(Request, references, "textDocument/references", 5008, 6)->Unit(benchmark::kMillisecond);
// The lenses: what the host runs, and the tests the test runner's discovery finds.
BENCHMARK_CAPTURE(Request, code_lens, "textDocument/codeLens", 0, 0)->Unit(benchmark::kMillisecond);

// Five modules in a folder of their own (no files there: the open documents are the project).
std::vector<TJson> ProjectOpens() {
    std::vector<TJson> opens;
    for (int m = 0; m < 5; ++m)
        opens.push_back(Open(Module(2000, "M" + std::to_string(m)), "file:///lsp-bench-project/M" + std::to_string(m) + ".bas"));
    return opens;
}

void ProjectFirstDiagnostics(benchmark::State& state) {
    const std::vector<TJson> opens = ProjectOpens();
    for (auto _ : state) {
        TLspServer server;
        server.Handle(Parse(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"));
        for (const TJson& open : opens) benchmark::DoNotOptimize(server.Handle(open));
    }
}
BENCHMARK(ProjectFirstDiagnostics)->Unit(benchmark::kMillisecond);

void ProjectEditDiagnostics(benchmark::State& state) {
    TLspServer server;
    server.Handle(Parse(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"));
    for (const TJson& open : ProjectOpens()) server.Handle(open);
    int version = 2;
    bool insert = true;
    for (auto _ : state) {
        const std::string change = std::string(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///lsp-bench-project/M2.bas","version":)") +
                                   std::to_string(version++) +
                                   R"(},"contentChanges":[{"range":{"start":{"line":1003,"character":9},"end":{"line":1003,"character":)" +
                                   (insert ? "9" : "10") + R"(}},"text":")" + (insert ? "x" : "") + R"("}]}})";
        insert = !insert;
        benchmark::DoNotOptimize(server.Handle(Parse(change)));
    }
}
BENCHMARK(ProjectEditDiagnostics)->Unit(benchmark::kMillisecond);

long ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4096;
}

void Memory50000(benchmark::State& state) {
    for (auto _ : state) {
        const long before = ResidentBytes();
        TLspServer server;
        Opened(server, 50000);
        server.Handle(At("textDocument/completion", 25003, 4));
        state.counters["rss_bytes"] = static_cast<double>(ResidentBytes() - before);
    }
}
BENCHMARK(Memory50000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A project of 50,000 lines: five modules of 10,000, all open, each asked for completion.
void MemoryProject50000(benchmark::State& state) {
    for (auto _ : state) {
        const long before = ResidentBytes();
        TLspServer server;
        server.Handle(Parse(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"));
        for (int m = 0; m < 5; ++m) {
            const std::string uri = "file:///lsp-bench-project/M" + std::to_string(m) + ".bas";
            server.Handle(Open(Module(10000, "M" + std::to_string(m)), uri));
            server.Handle(Parse(R"({"jsonrpc":"2.0","id":2,"method":"textDocument/completion","params":{"textDocument":{"uri":")" + uri +
                                R"("},"position":{"line":5003,"character":4}}})"));
        }
        state.counters["rss_bytes"] = static_cast<double>(ResidentBytes() - before);
    }
}
BENCHMARK(MemoryProject50000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
