// The debug adapter's side of the Immediate console: a repl line run in a frame, a value
// set there, and the completions of a line being typed, asked of the module's processes
// (src/debugger/DebugConsoleWire.h) in their wire format, nothing of the protocol.
#pragma once

#include <string>

#include "platform/host/dap/ModuleDebugger.h"
#include "src/debugger/DebugConsoleWire.h"

namespace host::dap {

// The line run as the console runs it (an expression's value, or statements); the answer,
// or why it did not run.
debugwire::TConsoleReply RunInConsole(TModuleDebugger& module, const std::string& text, int frame);
// A variable, element, field or item of the frame given the value the text says.
debugwire::TConsoleReply SetInFrame(TModuleDebugger& module, const std::string& place, const std::string& value,
                                    int frame);

}  // namespace host::dap
