// What the terminal debugger asks of the server for the breakpoints that are not lines:
// which raised errors stop the run.
#include "platform/host/DebugSessionInquiry.h"
#include "src/debugger/DebugInquiryWire.h"

namespace host {

TBreakpointPlaced TDebugInquiry::ErrorBreaks(const std::string& mode, const std::string& condition,
                                             IInterface* view) const {
    TBreakpointPlaced placed;
    // The parameter text cannot carry a "|".
    if (condition.find('|') != std::string::npos) {
        placed.message = "a condition cannot hold |";
        return placed;
    }
    debugwire::TErrorBreaksRequest request;
    // all: every raised error that the condition takes, and every error no handler takes.
    request.all = mode == "all";
    request.unhandled = mode != "none";
    (request.all ? request.allCondition : request.unhandledCondition) = condition;
    const auto reply = debugwire::TErrorBreaksReply::Read(Ask(debugwire::ErrorBreaksProcess, request.Text(), view));
    placed.verified = reply.verified;
    placed.message = reply.verified || !reply.message.empty() ? reply.message : "the server sets no error breakpoints";
    return placed;
}

}  // namespace host
