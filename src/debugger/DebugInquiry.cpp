#include "src/debugger/DebugInquiry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "src/debugger/DebugObject.h"
#include "src/host/ParameterStrings.h"

namespace {

constexpr const char* ValueEntry = " | Value=";

const char* Truth(bool value) { return value ? "True" : "False"; }

// The reply in place of the request, cut to what the buffer holds.
void Answer(const std::string& reply, char* buffer, int32_t capacity) {
    const size_t length = std::min(reply.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(buffer, reply.data(), length);
    buffer[length] = '\0';
}

// The request's text, never read past its buffer.
std::string RequestText(const char* buffer, int32_t capacity) {
    return std::string(buffer, strnlen(buffer, static_cast<size_t>(capacity)));
}

}  // namespace

void DebugEvaluate(char* buffer, int32_t capacity) {
    std::string expression;
    ReadParameter(RequestText(buffer, capacity).c_str(), "Expression", expression);
    std::string value;
    TDebugObject* debugger = DebugObject;
    if (debugger && debugger->Compiled && debugger->Engine && !expression.empty())
        debugger->Engine->GetVarValueString(expression, value);
    Answer(std::string("Known=") + Truth(!value.empty()) + ValueEntry + value, buffer, capacity);
}

void DebugState(char* buffer, int32_t capacity) {
    std::string reply = "Debugging=False";
    if (TDebugObject* debugger = DebugObject) {
        const int line = debugger->Engine ? debugger->DocumentLine(debugger->Engine->CurrentLine()) : -1;
        const int own = debugger->Engine ? debugger->BreakpointLine(debugger->Engine->CurrentLine()) : -1;
        WriteParameter(reply, "Debugging", "True");
        WriteParameter(reply, "Running", Truth(debugger->Running));
        WriteParameter(reply, "Compiled", Truth(debugger->Compiled));
        WriteParameter(reply, "Status", std::to_string(debugger->Engine ? debugger->Engine->Status() : -1));
        WriteParameter(reply, "Line", std::to_string(line));
        WriteParameter(reply, "Breakpoint", Truth(debugger->BreakpointIndex(own) != -1));
    }
    Answer(reply, buffer, capacity);
}
