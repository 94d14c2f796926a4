// libFuzzer target: the language server's input. The bytes reach the frame reader in
// pieces whose sizes come from the input itself, and every body that reads as JSON goes to
// a server that was initialized. The input is also opened as a document, edited at a
// place the input names, and asked every question at places it names; every request must
// get exactly one response with its id. By the input's first byte, the document is a
// module of a project (a header before it, another module open beside it) or a script.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/host/dap/Framing.h"
#include "platform/host/dap/Json.h"
#include "platform/host/lsp/Server.h"

using host::dap::TJson;
using host::lsp::TLspServer;

namespace {

TJson Parse(const std::string& text) {
    TJson value;
    std::string error;
    if (!host::dap::ParseJson(text, value, error)) std::abort();
    return value;
}

// The one response to a request with this id among the messages.
void ExpectAnswer(const std::vector<TJson>& out, int id) {
    int responses = 0;
    for (const TJson& m : out)
        if (const TJson* got = m.Find("id"); got && got->IsNumber() && got->Number() == id) ++responses;
    if (responses != 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    TLspServer server;
    server.Handle(Parse(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})"));

    host::dap::TFrameReader reader;
    size_t at = 0, step = 0;
    while (at < size) {
        const size_t piece = 1 + (data[(step++ * 7919) % size] % 97);
        reader.Feed(input.substr(at, piece));
        at += piece;
        while (auto frame = reader.Next()) {
            if (!frame->error.empty()) continue;
            TJson message;
            std::string error;
            if (host::dap::ParseJson(frame->body, message, error)) server.Handle(message);
        }
    }
    reader.HasPartial();

    TLspServer editor;
    editor.Handle(Parse(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})"));
    const bool module = size && (data[0] & 1);
    if (module)
        editor.Handle(Parse(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///p/B.bas",)"
                            R"("text":"Attribute VB_Name = \"B\"\nPublic Total As Long\nPrivate Function Hidden()\nEnd Function\n)"
                            R"(Public Sub Add(ByVal n As Long)\n    Total = Total + n\nEnd Sub\n"}}})"));
    TJson doc = TJson::Object();
    doc.Set("uri", "file:///p/f.bas");
    doc.Set("text", (module ? std::string("Attribute VB_Name = \"F\"\n") : std::string()) + std::string(input));
    TJson open = TJson::Object();
    open.Set("textDocument", doc);
    TJson note = TJson::Object();
    note.Set("method", "textDocument/didOpen");
    note.Set("params", open);
    editor.Handle(note);
    const int line = size ? data[0] % 16 : 0, character = size > 1 ? data[1] % 64 : 0;
    const std::string where = R"("textDocument":{"uri":"file:///p/f.bas"},"position":{"line":)" + std::to_string(line) +
                              R"(,"character":)" + std::to_string(character) + "}";
    const std::string edit = R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///p/f.bas","version":2},)"
                             R"("contentChanges":[{"range":{"start":{"line":)" + std::to_string(line) + R"(,"character":)" +
                             std::to_string(character) + R"(},"end":{"line":)" + std::to_string(line + (size > 2 ? data[2] % 3 : 0)) +
                             R"(,"character":0}},"text":"x."}]}})";
    int id = 1;
    for (int round = 0; round < 2; ++round) {
        for (const char* method : {"textDocument/hover", "textDocument/definition", "textDocument/completion",
                                   "textDocument/signatureHelp", "textDocument/prepareRename"}) {
            ExpectAnswer(editor.Handle(Parse(std::string(R"({"jsonrpc":"2.0","id":)") + std::to_string(id) + R"(,"method":")" + method +
                                             R"(","params":{)" + where + "}}")),
                         id);
            ++id;
        }
        ExpectAnswer(editor.Handle(Parse(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
                                         R"(,"method":"textDocument/rename","params":{)" + where + R"(,"newName":"q"}})")),
                     id);
        ++id;
        ExpectAnswer(editor.Handle(Parse(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
                                         R"(,"method":"textDocument/references","params":{)" + where + R"(,"context":{"includeDeclaration":true}}})")),
                     id);
        ++id;
        for (const char* method : {"textDocument/documentSymbol", "textDocument/foldingRange", "textDocument/semanticTokens/full",
                                   "textDocument/codeAction", "textDocument/formatting", "textDocument/inlayHint", "textDocument/codeLens"}) {
            ExpectAnswer(editor.Handle(Parse(std::string(R"({"jsonrpc":"2.0","id":)") + std::to_string(id) + R"(,"method":")" + method +
                                             R"(","params":{"textDocument":{"uri":"file:///p/f.bas"}}})")),
                         id);
            ++id;
        }
        editor.Handle(Parse(edit));
    }
    return 0;
}
