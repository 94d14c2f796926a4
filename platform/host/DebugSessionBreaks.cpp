// What the terminal debugger asks of the server for the breakpoints that are not lines:
// which raised errors stop the run, and break when a value changes or becomes true.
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

TBreakpointPlaced TDebugInquiry::DataBreak(const std::string& expression, bool becomesTrue, int frame,
                                           IInterface* view) const {
    TBreakpointPlaced placed;
    if (expression.find('|') != std::string::npos) {
        placed.message = "an expression cannot hold |";
        return placed;
    }
    debugwire::TDataBreakRequest request;
    request.action = "Set";
    request.frame = frame;
    request.expression = expression;
    request.becomesTrue = becomesTrue;
    const auto reply = debugwire::TDataBreakReply::Read(Ask(debugwire::DataBreakProcess, request.Text(), view));
    placed.verified = reply.verified;
    placed.line = reply.id;
    placed.message = reply.verified || !reply.message.empty() ? reply.message : "the server watches no values";
    return placed;
}

std::optional<std::string> TDebugInquiry::DataStop(IInterface* view) const {
    debugwire::TDataBreakRequest request;
    request.action = "Stopped";
    const auto stop = debugwire::TDataStopReply::Read(Ask(debugwire::DataBreakProcess, request.Text(), view));
    if (!stop.stopped) return std::nullopt;
    if (stop.before == "False" && stop.after == "True") return stop.expression + " became true";
    return stop.expression + " changed: " + stop.before + " -> " + stop.after;
}

}  // namespace host
