/*
 * Answers a debugger front's questions about the script being debugged and sets or removes its
 * line breakpoints. Each process takes its request from a text buffer, asks the global controller
 * or its engine, and writes the reply over the request in the same buffer, so the request has to
 * be parsed first. Without a controller a reply keeps its defaults or carries a message, so a
 * front gets an answer in that case too. Engine lines are translated to document or included-file
 * lines before they leave.
 */
#include "src/debugger/DebugInquiry.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "src/debugger/DebugInquiryWire.h"
#include "src/debugger/DebugObject.h"
#include "src/host/MessageHelpers.h"

namespace {

// The reply in place of the request, cut to what the buffer holds.
void Answer(const std::string& reply, char* buffer, int32_t capacity) {
    // The last byte is kept for the terminator, so capacity must be at least 1: with capacity 8,
    // at most 7 bytes of the reply are copied.
    const size_t length = std::min(reply.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(buffer, reply.data(), length);
    buffer[length] = '\0';
}

// The request's text, never read past its buffer.
std::string RequestText(const char* buffer, int32_t capacity) {
    return std::string(buffer, strnlen(buffer, static_cast<size_t>(capacity)));
}

// The engine whose paused script a front may look at, or null.
TClientBasic* PausedEngine() {
    // A pointer means that a controller, a compiled script and an engine exist; Paused() is not
    // asked here. The controller keeps ownership, so the pointer is for use within one request.
    TDebugObject* debugger = DebugObject;
    return debugger && debugger->Compiled && debugger->Engine ? debugger->Engine.get() : nullptr;
}

}  // namespace

void DebugEvaluate(char* buffer, int32_t capacity) {
    const auto request = debugwire::TEvaluateRequest::Read(RequestText(buffer, capacity));
    debugwire::TEvaluateReply reply;
    if (TClientBasic* engine = PausedEngine(); engine && !request.expression.empty()) {
        // Another frame than 0 is looked up only if the interpreter can show frames; otherwise the
        // expression is evaluated without one. reply.frame is set only when the frame asked for
        // gave the value, which lets the front tell the two apart.
        if (request.frame != 0 && engine->HasDebugView()) {
            if (engine->FrameValueString(request.frame, request.expression, reply.value)) reply.frame = request.frame;
        } else {
            engine->GetVarValueString(request.expression, reply.value);
        }
    }
    // An empty value text is what marks an expression as unknown.
    reply.known = !reply.value.empty();
    Answer(reply.Text(request.frame != 0), buffer, capacity);
}

void DebugStack(char* buffer, int32_t capacity) {
    const auto request = debugwire::TStackRequest::Read(RequestText(buffer, capacity));
    TClientBasic* engine = PausedEngine();
    debugwire::TStackReply reply;
    reply.available = engine && engine->HasDebugView();
    reply.totalFrames = reply.available ? engine->CallDepth() : 0;
    reply.start = request.start;
    // The window is cut by both the count and the depth: start 2, count 3 and 4 calls in progress
    // give frames 2 and 3. A frame that cannot be read ends the list early, while totalFrames
    // still tells the full depth.
    for (int32_t frame = request.start; frame < reply.totalFrames && frame - request.start < request.count; ++frame) {
        debugwire::TStackFrame entry;
        int32_t line = 0;
        if (!engine->CallFrame(frame, entry.procedure, line)) break;
        entry.line = DebugObject->DocumentLine(line);
        const TDebugObject::TFileLine own = DebugObject->FileLineOf(line);
        entry.file = own.file;
        entry.fileLine = own.line;
        reply.frames.push_back(std::move(entry));
    }
    Answer(reply.Text(), buffer, capacity);
}

void DebugVariable(char* buffer, int32_t capacity) {
    const auto request = debugwire::TVariableRequest::Read(RequestText(buffer, capacity));
    TClientBasic* engine = PausedEngine();
    debugwire::TVariableReply reply;
    reply.available = engine && engine->HasDebugView();
    enable::TVarItem item;
    // The order matters: VarCount fills the total before Var is asked for one item. An index that
    // Var refuses thus gives known false, with the total still there and the item's fields at
    // their defaults.
    reply.known = reply.available && engine->VarCount(request.frame, request.parent, reply.total) &&
                  engine->Var(request.frame, request.parent, request.index, item);
    reply.name = item.name;
    reply.type = item.type;
    reply.children = item.children;
    reply.value = item.value;
    Answer(reply.Text(), buffer, capacity);
}

void DebugState(char* buffer, int32_t capacity) {
    debugwire::TStateReply reply;
    if (TDebugObject* debugger = DebugObject) {
        reply.debugging = true;
        reply.running = debugger->Running;
        reply.compiled = debugger->Compiled;
        reply.status = debugger->Engine ? debugger->Engine->Status() : -1;
        reply.line = debugger->Engine ? debugger->DocumentLine(debugger->Engine->CurrentLine()) : -1;
        // The breakpoint lookup uses BreakpointLine, not the document line reported above, and -1
        // stands in when there is no engine.
        const int own = debugger->Engine ? debugger->BreakpointLine(debugger->Engine->CurrentLine()) : -1;
        reply.breakpoint = debugger->BreakpointIndex(own) != -1;
        reply.paused = debugger->Paused();
        reply.stopReason = DebugStopName(debugger->StopReason);
        // Error details are read only at these two stops; after any other the fields keep their
        // defaults, so an old error is not shown with a new stop.
        if ((debugger->StopReason == TDebugStop::Error || debugger->StopReason == TDebugStop::HandledError) &&
            debugger->Engine) {
            const enable::TStopInfo stop = debugger->Engine->StopInfo();
            reply.errorNumber = stop.errorNumber;
            reply.errorSource = stop.errorSource;
            reply.description = stop.description;
        }
    }
    Answer(reply.Text(), buffer, capacity);
}

void DebugLines(char* buffer, int32_t capacity) {
    const auto request = debugwire::TLinesRequest::Read(RequestText(buffer, capacity));
    // Stays at its defaults when nothing is being debugged; the reply still repeats the line asked
    // for.
    TDebugObject::TLineInfo info;
    if (TDebugObject* debugger = DebugObject) info = debugger->LineInfo(request.file, request.line);
    const debugwire::TLinesReply reply{info.available, request.line, info.canStop, info.next, info.reason};
    Answer(reply.Text(), buffer, capacity);
}

void DebugSources(char* buffer, int32_t capacity) {
    debugwire::TSourcesReply reply;
    if (TDebugObject* debugger = DebugObject) reply.files = debugger->IncludedFiles();
    Answer(reply.Text(), buffer, capacity);
}

void DebugBreakpoint(char* buffer, int32_t capacity) {
    const auto request = debugwire::TBreakpointRequest::Read(RequestText(buffer, capacity));
    TDebugObject::TBreakpointAnswer answer;
    TDebugObject* debugger = DebugObject;
    if (!debugger) {
        answer.message = "no script is being debugged";
    } else if (SameTextTrimmed(request.action, "Set")) {
        answer = debugger->SetBreakpoint(request.file, request.line, request.condition, request.hitCount);
    } else if (SameTextTrimmed(request.action, "Remove")) {
        // Set may have moved the breakpoint to a later line, so the line asked for is first turned
        // into the one it was placed at. The front can then remove it by the line it first named,
        // and the reply repeats that line.
        debugger->RemoveBreakpoint(request.file, debugger->PlacedLineIn(request.file, request.line));
        answer.verified = true;
        answer.line = request.line;
    } else if (SameTextTrimmed(request.action, "RemoveAll")) {
        debugger->RemoveAllBreakpoints(request.file);
        answer.verified = true;
    } else {
        answer.message = "Action is Set, Remove or RemoveAll";
    }
    Answer(debugwire::TBreakpointReply{answer.verified, answer.line, answer.message}.Text(), buffer, capacity);
}
