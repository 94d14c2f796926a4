// The debug adapter's side of the Immediate console: a repl line run in a frame, a value
// set there, and the completions of a line being typed, asked of the module's processes
// (src/debugger/DebugConsoleWire.h) in their wire format, nothing of the protocol.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/dap/ModuleDebugger.h"
#include "platform/host/lsp/ModuleModel.h"
#include "src/debugger/DebugConsoleWire.h"

namespace host::dap {

// The line run as the console runs it (an expression's value, or statements); the answer,
// or why it did not run.
debugwire::TConsoleReply RunInConsole(TModuleDebugger& module, const std::string& text, int frame);
// A variable, element, field or item of the frame given the value the text says.
debugwire::TConsoleReply SetInFrame(TModuleDebugger& module, const std::string& place, const std::string& value,
                                    int frame);

// The completions of a console line, from the language server's model of the program
// (built on the first request: the program's text does not change during a session).
class TConsoleCompleter {
public:
    TConsoleCompleter(std::vector<std::string> lines, std::string folder)
        : lines_(std::move(lines)), folder_(std::move(folder)) {}
    // The items for text typed up to column (bytes from 0) in a frame standing on the
    // document's line (from 0): the names in scope there, the library's functions and the
    // host functions, and after "." the members of what the name before it is declared as.
    // members: the class of the value before "." when the declaration does not say (a
    // Variant holding a Collection); empty when unknown.
    std::vector<lsp::TCompletionItem> Complete(const std::string& text, int column, int line,
                                               const std::string& valueClass = {});
    // The name before the "." that ends at the word being typed, or empty.
    static std::string ObjectBeforeDot(const std::string& text, int column);
    // The class a watch's value text names when it is an object with members to offer
    // (Collection, Dictionary), or empty.
    static std::string ClassOf(const std::optional<std::string>& watchValue);

private:
    std::vector<std::string> lines_;
    std::string folder_;
    std::unique_ptr<lsp::TModuleModel> model_;
};

// The protocol's CompletionItemType of a language server's CompletionItemKind.
const char* CompletionType(int kind);

}  // namespace host::dap
