/*
 * Asks the server's debugger processes about the paused script and its breakpoints, and turns
 * their text replies into structures. Requests and replies are entries of the form Name=Value
 * joined by " | ", sent through Ask, which hands back an empty text when the send fails. Free text
 * that may itself hold "|" stands last in a reply and is split off before the other entries are
 * read. Text placed in a request has no such protection, so expressions, conditions and parents
 * holding "|" are turned away before anything is sent.
 */
#include "platform/host/DebugSessionInquiry.h"

#include <cstring>

#include "platform/host/ParameterText.h"

namespace host {
namespace {

// An inquiry's reply is short; a value text is cut to what fits.
constexpr int32_t InquiryCapacity = 4096;
// Stack asks for this many frames and reads no more, even when the reply's TotalFrames is larger.
constexpr int MaxFrames = 40;
constexpr const char* ValueEntry = " | Value=";
constexpr const char* DescriptionEntry = " | Description=";
constexpr const char* MessageEntry = " | Message=";

// The parameters before the value, and the value to the end of the reply.
std::pair<std::string, std::string> SplitValue(const std::string& reply) {
    // The first match decides, so the value keeps later separators: "Known=True | Value=a | b"
    // gives "Known=True" and "a | b".
    const size_t at = reply.find(ValueEntry);
    if (at == std::string::npos) return {reply, {}};
    return {reply.substr(0, at), reply.substr(at + std::strlen(ValueEntry))};
}

bool IsTrue(const std::string& reply, const char* name) { return SameText(ParameterOr(reply, name), "True"); }

}  // namespace

std::string TDebugInquiry::Ask(const std::string& process, const std::string& parameters, IInterface* view) const {
    std::vector<char> buffer(InquiryCapacity, '\0');
    // The last byte is left out of the copy so that the request stays zero-terminated.
    std::memcpy(buffer.data(), parameters.data(), std::min(parameters.size(), buffer.size() - 1));
    const std::string name = module_ + ":" + process;
    if (!router_.Send(name.c_str(), buffer.data(), InquiryCapacity, view)) return {};
    buffer.back() = '\0';
    return buffer.data();
}

TPausedState TDebugInquiry::State(IInterface* view) const {
    // The description comes last and runs to the end of the reply (it may hold "|").
    const std::string reply = Ask("DebugState", "", view);
    const size_t at = reply.find(DescriptionEntry);
    // Without a description the position is npos, and the head is then the whole reply.
    const std::string head = reply.substr(0, at);
    TPausedState state;
    state.line = ParseInteger(ParameterOr(head, "Line")).value_or(-1);
    state.debugging = IsTrue(head, "Debugging");
    state.paused = state.debugging && IsTrue(head, "Compiled") && state.line > 0;
    // A Paused entry can only narrow the result. With Debugging and Compiled true and Line=7, a
    // reply without the entry counts as paused, while Paused=False does not.
    if (head.find("Paused=") != std::string::npos) state.paused = state.paused && IsTrue(head, "Paused");
    state.breakpoint = state.paused && IsTrue(head, "Breakpoint");
    state.reason = ParameterOr(head, "StopReason");
    state.errorNumber = ParseInteger(ParameterOr(head, "ErrorNumber")).value_or(0);
    if (at != std::string::npos) state.description = reply.substr(at + std::strlen(DescriptionEntry));
    return state;
}

// No value means that the stack is not available; an empty list means that it is available but has
// no frames.
std::optional<std::vector<TCallFrame>> TDebugInquiry::Stack(IInterface* view) const {
    const std::string reply = Ask("DebugStack", "Start=0 | Count=" + std::to_string(MaxFrames), view);
    if (!IsTrue(reply, "Available")) return std::nullopt;
    const int total = std::min(ParseInteger(ParameterOr(reply, "TotalFrames")).value_or(0), MaxFrames);
    std::vector<TCallFrame> frames;
    // The request counts frames from 0, but the reply's entries are numbered from 1: Procedure1,
    // Line1 and so on.
    for (int k = 1; k <= total; ++k) {
        const std::string n = std::to_string(k);
        frames.push_back({ParameterOr(reply, "Procedure" + n), ParseInteger(ParameterOr(reply, "Line" + n)).value_or(-1),
                          ParameterOr(reply, "File" + n), ParseInteger(ParameterOr(reply, "FileLine" + n)).value_or(-1)});
    }
    return frames;
}

// Fetches one variable per request. A parent holding "|" gives an empty list, while an unavailable
// reply at any index gives no value and drops the items already read.
std::optional<std::vector<TVariableItem>> TDebugInquiry::Variables(int frame, IInterface* view,
                                                                   const std::string& parent, int limit,
                                                                   int* total) const {
    std::vector<TVariableItem> items;
    if (total) *total = 0;
    if (parent.find('|') != std::string::npos) return items;
    for (int index = 0; index < limit; ++index) {
        const auto [reply, value] = SplitValue(Ask(
            "DebugVariable",
            "Frame=" + std::to_string(frame) + " | Parent=" + parent + " | Index=" + std::to_string(index), view));
        if (!IsTrue(reply, "Available")) return std::nullopt;
        // An unknown index ends the list and keeps what was read so far.
        if (!IsTrue(reply, "Known")) return items;
        items.push_back({ParameterOr(reply, "Name"), ParameterOr(reply, "Type"), value,
                         ParseInteger(ParameterOr(reply, "Children")).value_or(0)});
        const int count = ParseInteger(ParameterOr(reply, "Total")).value_or(0);
        // This is the server's count, not the number returned: with limit 10 and Total=25 the
        // caller gets 10 items and a total of 25.
        if (total) *total = count;
        // Saves a request past the end: with Total=3 the loop ends after index 2. A Total that is
        // no number counts as 0 and ends it after the first item.
        if (index + 1 >= count) return items;
    }
    return items;
}

std::optional<TLineStops> TDebugInquiry::Stops(int line, IInterface* view) const {
    const std::string reply = Ask("DebugLines", "Line=" + std::to_string(line), view);
    if (!IsTrue(reply, "Available")) return std::nullopt;
    TLineStops stops;
    stops.canStop = IsTrue(reply, "CanStop");
    stops.next = ParseInteger(ParameterOr(reply, "Next")).value_or(-1);
    stops.reason = ParameterOr(reply, "Reason");
    return stops;
}

TBreakpointPlaced TDebugInquiry::SetBreakpoint(const TWantedBreakpoint& wanted, IInterface* view) const {
    std::string request = "Action=Set | File=" + wanted.file + " | Line=" + std::to_string(wanted.line);
    if (!wanted.condition.empty()) request += " | Condition=" + wanted.condition;
    if (!wanted.hits.empty()) request += " | HitCount=" + wanted.hits;
    TBreakpointPlaced placed;
    // The parameter text cannot carry a "|".
    if ((wanted.condition + wanted.hits + wanted.file).find('|') != std::string::npos) {
        placed.message = "a breakpoint's condition, hit count and file cannot hold |";
        return placed;
    }
    const std::string reply = Ask("DebugBreakpoint", request, view);
    const size_t at = reply.find(MessageEntry);
    const std::string head = reply.substr(0, at);
    placed.verified = IsTrue(head, "Verified");
    // The line is the one the server answers with, which the caller should use rather than the
    // wanted one; -1 stands for none.
    placed.line = ParseInteger(ParameterOr(head, "Line")).value_or(-1);
    if (at != std::string::npos) placed.message = reply.substr(at + std::strlen(MessageEntry));
    else if (!placed.verified) placed.message = "the server sets no such breakpoint";
    return placed;
}

void TDebugInquiry::RemoveBreakpoint(const std::string& file, int line, IInterface* view) const {
    Ask("DebugBreakpoint", "Action=Remove | File=" + file + " | Line=" + std::to_string(line), view);
}

// Works file by file from the server's own list of sources, so the caller need not know which
// files hold breakpoints.
void TDebugInquiry::RemoveIncludedBreakpoints(IInterface* view) const {
    const std::string sources = Ask("DebugSources", "", view);
    const int total = ParseInteger(ParameterOr(sources, "Total")).value_or(0);
    for (int k = 1; k <= total; ++k) {
        const std::string file = ParameterOr(sources, "File" + std::to_string(k));
        // An empty name is skipped so that no RemoveAll goes out without a file.
        if (!file.empty()) Ask("DebugBreakpoint", "Action=RemoveAll | File=" + file, view);
    }
}

std::optional<std::string> TDebugInquiry::Evaluate(const std::string& expression, int frame, IInterface* view) const {
    // The parameter text cannot carry a "|".
    if (expression.find('|') != std::string::npos) return std::nullopt;
    const std::string inFrame = frame > 0 ? " | Frame=" + std::to_string(frame) : std::string();
    const auto [reply, value] = SplitValue(Ask("DebugEvaluate", "Expression=" + expression + inFrame, view));
    if (!IsTrue(reply, "Known")) return std::nullopt;
    // The reply must name the frame asked for, or the value could belong to another one. For frame
    // 2, a reply whose Frame is missing a number reads as 0 and gives no value. Frame 0 is neither
    // sent nor checked.
    if (frame > 0 && ParseInteger(ParameterOr(reply, "Frame")).value_or(0) != frame) return std::nullopt;
    return value;
}

}  // namespace host
