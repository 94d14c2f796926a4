// The adapter's data breakpoints in the protocol's terms: what dataBreakpointInfo names
// (a variable of a frame, an element, a field: its data id, "frame:expression") and what
// setDataBreakpoints asks of the module (DebugDataBreak), whose interpreter catches the
// writes and stops after one that changed the value (and, with a condition, made it hold).
#pragma once

#include <optional>
#include <string>

#include "platform/host/dap/Json.h"
#include "platform/host/dap/ModuleDebugger.h"
#include "platform/host/dap/Variables.h"

namespace host::dap {

// The place a data breakpoint watches: its frame (0 the innermost, -1 module level) and
// its expression.
struct TDataPlace {
    int frame = 0;
    std::string expression;
};
std::string DataId(const TDataPlace& place);
std::optional<TDataPlace> ReadDataId(const std::string& id);

// dataBreakpointInfo's body for a place (checked with the module: null dataId and the
// reason when it cannot be watched).
TJson DataBreakpointInfo(TModuleDebugger& module, const TDataPlace& place);
// setDataBreakpoints' body: the module's data breakpoints become exactly these.
TJson SetDataBreakpoints(TModuleDebugger& module, const TJson& arguments);
// A data breakpoint's stop: its id (0 none) and what it saw ("total: 0 -> 5").
struct TDataHit {
    int id = 0;
    std::string description;
};
TDataHit DataBreakpointHit(TModuleDebugger& module);

}  // namespace host::dap
