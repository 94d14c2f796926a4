// Error breakpoints: which raised errors stop a step or a Go run, as a debugger front sets
// them; the controller keeps them and hands them to the interpreter after every compile.
#include <algorithm>
#include <cstring>

#include "src/debugger/DebugBreaks.h"
#include "src/debugger/DebugInquiryWire.h"
#include "src/debugger/DebugObject.h"

TDebugObject::TErrorBreaksAnswer TDebugObject::SetErrorBreaks(const TErrorBreaks& wanted) {
    TErrorBreaksAnswer answer;
    // Compiled first, as a step would, so that a condition is checked when it is set.
    if (!Compiled && !Running && !InEngineCall()) CompileScript();
    // A script held at an error takes them at its next compile.
    if (Compiled && Engine && Engine->Status() == 0) {
        if (!Engine->HasErrorBreaks()) {
            answer.message = "the interpreter cannot stop at errors";
            return answer;
        }
        // Refused: the interpreter keeps what it had, and so does the controller.
        if (!Engine->SetErrorBreaks(wanted.all, wanted.allCondition, wanted.unhandled, wanted.unhandledCondition,
                                    answer.message))
            return answer;
    }
    errorBreaks_ = wanted;
    answer.verified = true;
    return answer;
}

void TDebugObject::ArmErrorBreaks() {
    std::string message;
    if (Engine && Engine->HasErrorBreaks())
        Engine->SetErrorBreaks(errorBreaks_.all, errorBreaks_.allCondition, errorBreaks_.unhandled,
                               errorBreaks_.unhandledCondition, message);
}

void DebugErrorBreaks(char* buffer, int32_t capacity) {
    const std::string text(buffer, strnlen(buffer, static_cast<size_t>(capacity)));
    const auto request = debugwire::TErrorBreaksRequest::Read(text);
    debugwire::TErrorBreaksReply reply;
    if (TDebugObject* debugger = DebugObject) {
        const auto answer = debugger->SetErrorBreaks(
            {request.all, request.allCondition, request.unhandled, request.unhandledCondition});
        reply = {answer.verified, answer.message};
    } else {
        reply.message = "no script is being debugged";
    }
    const std::string answer = reply.Text();
    const size_t length = std::min(answer.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(buffer, answer.data(), length);
    buffer[length] = '\0';
}
