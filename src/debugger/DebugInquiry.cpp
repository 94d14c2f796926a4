#include "src/debugger/DebugInquiry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/debugger/DebugObject.h"
#include "src/host/MessageHelpers.h"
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

// A whole number of the request, or fallback when it is missing or no number.
int32_t NumberOf(const std::string& request, const char* name, int32_t fallback) {
    std::string text;
    ReadParameter(request.c_str(), name, text);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || !end || *end != '\0' || value < -1000000000L || value > 1000000000L) return fallback;
    return static_cast<int32_t>(value);
}

// The engine whose paused script a front may look at, or null.
TClientBasic* PausedEngine() {
    TDebugObject* debugger = DebugObject;
    return debugger && debugger->Compiled && debugger->Engine ? debugger->Engine.get() : nullptr;
}

constexpr int32_t MaxFramesAnswered = 40;

}  // namespace

void DebugEvaluate(char* buffer, int32_t capacity) {
    const std::string request = RequestText(buffer, capacity);
    std::string expression;
    ReadParameter(request.c_str(), "Expression", expression);
    const int32_t frame = NumberOf(request, "Frame", 0);
    std::string value;
    int32_t answered = 0;
    if (TClientBasic* engine = PausedEngine(); engine && !expression.empty()) {
        if (frame != 0 && engine->HasDebugView()) {
            if (engine->FrameValueString(frame, expression, value)) answered = frame;
        } else {
            engine->GetVarValueString(expression, value);
        }
    }
    std::string reply = std::string("Known=") + Truth(!value.empty());
    if (frame != 0) reply += " | Frame=" + std::to_string(answered);
    Answer(reply + ValueEntry + value, buffer, capacity);
}

void DebugStack(char* buffer, int32_t capacity) {
    const std::string request = RequestText(buffer, capacity);
    const int32_t start = std::max(NumberOf(request, "Start", 0), 0);
    const int32_t count = std::clamp(NumberOf(request, "Count", MaxFramesAnswered), 0, MaxFramesAnswered);
    TClientBasic* engine = PausedEngine();
    const bool available = engine && engine->HasDebugView();
    const int32_t depth = available ? engine->CallDepth() : 0;
    std::string reply;
    WriteParameter(reply, "Available", Truth(available));
    WriteParameter(reply, "TotalFrames", std::to_string(depth));
    for (int32_t frame = start; frame < depth && frame - start < count; ++frame) {
        std::string procedure;
        int32_t line = 0;
        if (!engine->CallFrame(frame, procedure, line)) break;
        const std::string k = std::to_string(frame + 1);
        WriteParameter(reply, "Procedure" + k, procedure);
        WriteParameter(reply, "Line" + k, std::to_string(DebugObject->DocumentLine(line)));
        const TDebugObject::TFileLine own = DebugObject->FileLineOf(line);
        WriteParameter(reply, "File" + k, own.file);
        WriteParameter(reply, "FileLine" + k, std::to_string(own.line));
    }
    Answer(reply, buffer, capacity);
}

void DebugVariable(char* buffer, int32_t capacity) {
    const std::string request = RequestText(buffer, capacity);
    const int32_t frame = NumberOf(request, "Frame", 0);
    const int32_t index = NumberOf(request, "Index", 0);
    std::string parent;
    ReadParameter(request.c_str(), "Parent", parent);
    TClientBasic* engine = PausedEngine();
    const bool available = engine && engine->HasDebugView();
    int32_t total = 0;
    enable::TVarItem item;
    const bool known = available && engine->VarCount(frame, parent, total) && engine->Var(frame, parent, index, item);
    std::string reply;
    WriteParameter(reply, "Available", Truth(available));
    WriteParameter(reply, "Known", Truth(known));
    WriteParameter(reply, "Total", std::to_string(total));
    WriteParameter(reply, "Name", item.name);
    WriteParameter(reply, "Type", item.type);
    WriteParameter(reply, "Children", std::to_string(item.children));
    Answer(reply + ValueEntry + item.value, buffer, capacity);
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
        WriteParameter(reply, "Paused", Truth(debugger->Paused()));
        WriteParameter(reply, "StopReason", DebugStopName(debugger->StopReason));
        enable::TStopInfo stop;
        if (debugger->StopReason == TDebugStop::Error && debugger->Engine) stop = debugger->Engine->StopInfo();
        WriteParameter(reply, "ErrorNumber", std::to_string(stop.errorNumber));
        WriteParameter(reply, "ErrorSource", stop.errorSource);
        // Last: the text runs to the end of the buffer and may hold "|".
        reply += " | Description=" + stop.description;
    }
    Answer(reply, buffer, capacity);
}

void DebugLines(char* buffer, int32_t capacity) {
    const std::string request = RequestText(buffer, capacity);
    const int32_t line = NumberOf(request, "Line", 0);
    std::string file;
    ReadParameter(request.c_str(), "File", file);
    TDebugObject::TLineInfo info;
    if (TDebugObject* debugger = DebugObject) info = debugger->LineInfo(file, line);
    std::string reply;
    WriteParameter(reply, "Available", Truth(info.available));
    WriteParameter(reply, "Line", std::to_string(line));
    WriteParameter(reply, "CanStop", Truth(info.canStop));
    WriteParameter(reply, "Next", std::to_string(info.next));
    WriteParameter(reply, "Reason", info.reason);
    Answer(reply, buffer, capacity);
}

void DebugSources(char* buffer, int32_t capacity) {
    std::vector<std::string> files;
    if (TDebugObject* debugger = DebugObject) files = debugger->IncludedFiles();
    std::string reply;
    WriteParameter(reply, "Total", std::to_string(files.size()));
    for (size_t k = 0; k < files.size(); ++k) WriteParameter(reply, "File" + std::to_string(k + 1), files[k]);
    Answer(reply, buffer, capacity);
}

void DebugBreakpoint(char* buffer, int32_t capacity) {
    const std::string request = RequestText(buffer, capacity);
    std::string action, file, condition, hitCount;
    ReadParameter(request.c_str(), "Action", action);
    ReadParameter(request.c_str(), "File", file);
    ReadParameter(request.c_str(), "Condition", condition);
    ReadParameter(request.c_str(), "HitCount", hitCount);
    const int32_t line = NumberOf(request, "Line", 0);
    TDebugObject::TBreakpointAnswer answer;
    TDebugObject* debugger = DebugObject;
    if (!debugger) {
        answer.message = "no script is being debugged";
    } else if (SameTextTrimmed(action, "Set")) {
        answer = debugger->SetBreakpoint(file, line, condition, hitCount);
    } else if (SameTextTrimmed(action, "Remove")) {
        debugger->RemoveBreakpoint(file, debugger->PlacedLineIn(file, line));
        answer.verified = true;
        answer.line = line;
    } else if (SameTextTrimmed(action, "RemoveAll")) {
        debugger->RemoveAllBreakpoints(file);
        answer.verified = true;
    } else {
        answer.message = "Action is Set, Remove or RemoveAll";
    }
    std::string reply;
    WriteParameter(reply, "Verified", Truth(answer.verified));
    WriteParameter(reply, "Line", std::to_string(answer.line));
    Answer(reply + " | Message=" + answer.message, buffer, capacity);
}
