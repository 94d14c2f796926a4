// What the debug adapter asks of the module to move the paused run or stop it on entry
// to a procedure: the processes of src/debugger/DebugExecutionWire.h.
#include "platform/host/dap/ModuleDebugger.h"

namespace host::dap {
namespace {

// A reply's line from 1, as the adapter counts it (from 0).
int FromModule(int line) { return line > 0 ? line - 1 : -1; }

}  // namespace

debugwire::TMoveReply TModuleDebugger::Jump(const std::string& file, int line, bool test) {
    std::string text;
    if (!Send(debugwire::JumpProcess, debugwire::TLineMoveRequest{line + 1, file, test}.Text(), &text))
        return {false, -1, "the module has no such process"};
    auto reply = debugwire::TMoveReply::Read(text);
    reply.line = FromModule(reply.line);
    return reply;
}

debugwire::TMoveReply TModuleDebugger::RestartFrame(int frame) {
    std::string text;
    if (!Send(debugwire::RestartFrameProcess, debugwire::TRestartRequest{frame}.Text(), &text))
        return {false, -1, "the module has no such process"};
    auto reply = debugwire::TMoveReply::Read(text);
    reply.line = FromModule(reply.line);
    return reply;
}

void TModuleDebugger::RemoveFunctionBreakpoints() {
    std::string text;
    Send(debugwire::FunctionBreakpointProcess, debugwire::TFunctionBreakpointRequest{"RemoveAll", {}, {}, {}}.Text(),
         &text);
}

debugwire::TFunctionBreakpointReply TModuleDebugger::SetFunctionBreakpoint(const std::string& name,
                                                                           const std::string& condition,
                                                                           const std::string& hitCount) {
    std::string text;
    if (!Send(debugwire::FunctionBreakpointProcess,
              debugwire::TFunctionBreakpointRequest{"Set", name, condition, hitCount}.Text(), &text))
        return {false, -1, {}, -1, "the module has no such process"};
    auto reply = debugwire::TFunctionBreakpointReply::Read(text);
    reply.line = FromModule(reply.line);
    reply.fileLine = FromModule(reply.fileLine);
    return reply;
}

}  // namespace host::dap
