// Data breakpoints: break when a value changes or becomes true, as a debugger front sets
// them on the paused script; the interpreter catches the writes itself.
#include <algorithm>
#include <cstring>

#include "src/debugger/DebugBreaks.h"
#include "src/debugger/DebugInquiryWire.h"
#include "src/debugger/DebugObject.h"
#include "src/host/MessageHelpers.h"

// Refuses with a message, verified left false, unless the script is paused with engine status 0
// and did not stop at an error. Only past both tests does the interpreter judge the expression,
// condition and hit count.
TDebugObject::TDataBreakAnswer TDebugObject::SetDataBreak(const TDataBreak& wanted, bool check) {
    TDataBreakAnswer answer;
    if (!Paused() || !Engine || Engine->Status() != 0 || StopReason == TDebugStop::Error) {
        answer.message = Running ? "the script is running" : "the script is not paused";
        return answer;
    }
    if (!Engine->HasDataBreaks()) {
        answer.message = "the interpreter cannot watch values";
        return answer;
    }
    // With check set the interpreter gets a null pointer for the id, so answer.id stays 0 and the
    // reply carries only the verdict and its message.
    int32_t id = 0;
    answer.verified = Engine->SetDataBreak(wanted.frame, wanted.expression, wanted.becomesTrue, wanted.condition,
                                           wanted.hitCount, check ? nullptr : &id, answer.message);
    answer.id = id;
    return answer;
}

// Without an engine this does nothing, and DebugDataBreak still answers Clear as verified.
void TDebugObject::ClearDataBreaks() {
    if (Engine) Engine->ClearDataBreaks();
}

namespace {

void Answer(const std::string& reply, char* buffer, int32_t capacity) {
    // One byte is kept for the terminator, so capacity must be at least 1: with capacity 8 a reply
    // of 10 bytes is cut to 7 and the null goes to buffer[7].
    const size_t length = std::min(reply.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(buffer, reply.data(), length);
    buffer[length] = '\0';
}

}  // namespace

void DebugDataBreak(char* buffer, int32_t capacity) {
    // Read in full before anything is answered, because the reply overwrites the request in the
    // same buffer.
    const auto request =
        debugwire::TDataBreakRequest::Read(std::string(buffer, strnlen(buffer, static_cast<size_t>(capacity))));
    TDebugObject* debugger = DebugObject;
    if (SameTextTrimmed(request.action, "Stopped")) {
        debugwire::TDataStopReply stop;
        // Any other stop reason leaves the reply at its defaults, so a front is not told of an
        // earlier data stop after the run has stopped for something else.
        if (debugger && debugger->Engine && debugger->StopReason == TDebugStop::DataBreakpoint)
            stop.stopped = debugger->Engine->DataStop(stop.id, stop.expression, stop.before, stop.after);
        return Answer(stop.Text(), buffer, capacity);
    }
    debugwire::TDataBreakReply reply;
    const bool set = SameTextTrimmed(request.action, "Set");
    if (!debugger) {
        reply.message = "no script is being debugged";
    } else if (set || SameTextTrimmed(request.action, "Check")) {
        const auto answer = debugger->SetDataBreak(
            {request.frame, request.expression, request.becomesTrue, request.condition, request.hitCount}, !set);
        reply = {answer.verified, answer.id, answer.message};
    } else if (SameTextTrimmed(request.action, "Clear")) {
        debugger->ClearDataBreaks();
        reply.verified = true;
    } else {
        reply.message = "Action is Set, Check, Clear or Stopped";
    }
    Answer(reply.Text(), buffer, capacity);
}
