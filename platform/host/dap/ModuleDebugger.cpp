/*
 * Drives the module being debugged and asks it about its state. Most methods build a parameter
 * text, pass it through Send to a named process of the module and parse the text that comes back;
 * SetBreakpoints works through the editor's actions instead. Open must succeed before a run can be
 * followed, as the document it stores is the view for the calls and the source of breakpoints. The
 * adapter counts lines from 0 and the debug processes from 1, so lines are shifted here in both
 * directions.
 */
#include "platform/host/dap/ModuleDebugger.h"

#include <algorithm>
#include <cstring>

#include "platform/host/HostApplication.h"
#include "platform/host/ParameterText.h"
#include "platform/host/ProcessRouter.h"

namespace host::dap {
namespace {

// The reply buffer of the module's inquiries.
constexpr int32_t InquiryCapacity = 2048;

}  // namespace

bool TModuleDebugger::Open(const std::string& program, std::string& why) {
    document_ = host_.documents.Open(program, &why);
    return document_ != nullptr;
}

// The stored pointer alone proves nothing, as the document can be closed elsewhere; the host's
// list of documents decides whether it is still there.
bool TModuleDebugger::IsOpen() const { return document_ && host_.documents.FromInterface(document_) != nullptr; }

void TModuleDebugger::Close() {
    if (IsOpen()) host_.actions.Close(*document_);
}

// One buffer carries the parameters out and the reply back. If nothing is written to it, the reply
// is the request's own text, so callers must look at the result before they trust the reply.
bool TModuleDebugger::Send(const std::string& process, const std::string& parameters, std::string* reply) {
    std::vector<char> buffer(reply ? InquiryCapacity : ProcessBufferSize, '\0');
    // At most the buffer's size less one is copied, so the text stays terminated; with a reply
    // asked, that is 2047 bytes, and the rest is cut off.
    std::memcpy(buffer.data(), parameters.data(), std::min(parameters.size(), buffer.size() - 1));
    const std::string name = host_.moduleName + ":" + process;
    IInterface* view = IsOpen() ? &document_->View() : nullptr;
    const bool delivered = host_.router.Send(name.c_str(), buffer.data(), static_cast<int32_t>(buffer.size()), view);
    // The module may have filled the buffer to its last byte; ending it again keeps the read below
    // inside it.
    buffer.back() = '\0';
    if (reply) *reply = buffer.data();
    return delivered;
}

// Taken before a command is run, so that StopSince looks only at editor requests made after it.
size_t TModuleDebugger::Mark() const { return host_.textEdit.Requests().size(); }

// Works out how a command ended. The module's own state comes first, then the editor requests
// since the mark, and only then an ordinary stop; the order matters because an error must not be
// reported as a plain pause.
TStop TModuleDebugger::StopSince(size_t mark) {
    TStop stop;
    if (!IsOpen()) return stop;
    std::string text;
    if (!Send(debugwire::StateProcess, "", &text)) return stop;
    const auto state = debugwire::TStateReply::Read(text);
    // A run-time error that no error breakpoint takes has ended the run.
    if (state.debugging && state.stopReason == "ErrorEnd") {
        // Only the reason is set: there is no line to stand on, since the run is over.
        stop.reason = state.stopReason;
        return stop;
    }
    if (state.debugging && state.stopReason == "Error") {
        stop.kind = TStop::Error;
        stop.line = state.line - 1;
        stop.reason = state.stopReason;
        stop.breakMode = state.paused;
        stop.errorNumber = state.errorNumber;
        stop.errorSource = state.errorSource;
        stop.description = state.description;
        Locate(stop);
        return stop;
    }
    // A module without break mode shows the error and selects its line: a focused
    // show-line request of the editor.
    const auto& requests = host_.textEdit.Requests();
    // The loop does not stop at the first match, so the last focused request decides the line. A
    // request without SetFocus=True is passed over.
    for (size_t i = mark; i < requests.size(); ++i) {
        if (!SameText(requests[i].process, "GotoLineNumber") ||
            !SameText(ParameterOr(requests[i].parameters, "SetFocus"), "True"))
            continue;
        stop.kind = TStop::Error;
        // This line is taken as it stands, without the shift by one used for the state's line; a
        // number that cannot be read gives -1.
        stop.line = ParseInteger(ParameterOr(requests[i].parameters, "NewLineNumber")).value_or(-1);
    }
    // Without a compiled, running module and a line of at least 1 there is no place to show, so
    // the stop goes back as it is.
    if (stop.kind == TStop::Error || !state.debugging || !state.compiled || state.line < 1 || state.stopReason == "End")
        return stop;
    stop.kind = TStop::Stopped;
    stop.line = state.line - 1;
    stop.breakpoint = state.breakpoint;
    if (state.stopReason != "None") stop.reason = state.stopReason;
    // A raised error that a handler takes when the run goes on.
    stop.errorNumber = state.errorNumber;
    stop.errorSource = state.errorSource;
    stop.description = state.description;
    Locate(stop);
    return stop;
}

// Falls back on the stop's own line when the stack gives no answer; otherwise the innermost frame
// names the file and the line in it.
void TModuleDebugger::Locate(TStop& stop) {
    stop.fileLine = stop.line;
    int total = 0;
    const auto calls = Calls(0, 1, total);
    if (!calls || calls->empty()) return;
    stop.file = calls->front().file;
    stop.fileLine = calls->front().fileLine;
}

TStop TModuleDebugger::Enter() {
    // The mark must precede the commands, or an error shown while they run would be missed.
    const size_t mark = Mark();
    Send("Reset");
    Send("Animate");
    Send("StepInto");
    return StopSince(mark);
}

TPlacement TModuleDebugger::Place(const std::string& file, int line) {
    TPlacement placement;
    std::string text;
    if (!Send(debugwire::LinesProcess, debugwire::TLinesRequest{line + 1, file}.Text(), &text)) return placement;
    const auto reply = debugwire::TLinesReply::Read(text);
    if (!reply.available) return placement;
    placement.known = true;
    placement.line = reply.canStop ? line : (reply.next > 0 ? reply.next - 1 : -1);
    placement.reason = reply.reason;
    return placement;
}

std::vector<std::string> TModuleDebugger::Sources() {
    std::string text;
    if (!Send(debugwire::SourcesProcess, "", &text)) return {};
    return debugwire::TSourcesReply::Read(text).files;
}

debugwire::TBreakpointReply TModuleDebugger::SetEngineBreakpoint(const std::string& file, int line,
                                                                 const std::string& condition,
                                                                 const std::string& hitCount) {
    std::string text;
    if (!Send(debugwire::BreakpointProcess, debugwire::TBreakpointRequest{"Set", file, line + 1, condition, hitCount}.Text(),
              &text))
        return {};
    auto reply = debugwire::TBreakpointReply::Read(text);
    // Shifted back to the adapter's count, but only when the module names a line.
    if (reply.line > 0) --reply.line;
    return reply;
}

void TModuleDebugger::RemoveEngineBreakpoints(const std::string& file) {
    std::string text;
    Send(debugwire::BreakpointProcess, debugwire::TBreakpointRequest{"RemoveAll", file, 0, {}, {}}.Text(), &text);
}

// Fetches the stack in pages, as one reply holds a limited number of frames. Were the limit 20, a
// call for 50 frames from 0 would ask for 20, 20 and 10. If one page fails, the frames already
// read are dropped and nothing is returned.
std::optional<std::vector<TCall>> TModuleDebugger::Calls(int start, int count, int& total) {
    std::vector<TCall> calls;
    total = 0;
    for (int at = start;; at += debugwire::MaxFramesAnswered) {
        // The clamp keeps the last page from asking past the count and never lets it go below 0.
        const debugwire::TStackRequest request{at, std::clamp(start + count - at, 0, debugwire::MaxFramesAnswered)};
        std::string text;
        if (!Send(debugwire::StackProcess, request.Text(), &text)) return std::nullopt;
        const auto reply = debugwire::TStackReply::Read(text, request);
        if (!reply.available) return std::nullopt;
        total = reply.totalFrames;
        for (const auto& frame : reply.frames)
            calls.push_back({frame.procedure, frame.line - 1, frame.file, frame.fileLine - 1});
        // A count of 0 still makes one round trip, which brings the total; Depth relies on this.
        if (request.count == 0 || at + request.count >= total) return calls;
    }
}

int TModuleDebugger::Depth() {
    int total = 0;
    // A failed inquiry also gives 0, so the result does not tell it from an empty stack.
    return Calls(0, 0, total) ? total : 0;
}

std::optional<std::string> TModuleDebugger::Evaluate(const std::string& expression, int frame) {
    std::string text;
    if (!Send(debugwire::EvaluateProcess, debugwire::TEvaluateRequest{expression, frame}.Text(), &text))
        return std::nullopt;
    auto reply = debugwire::TEvaluateReply::Read(text);
    // An expression the module does not know gives nothing, which differs from a known value that
    // is empty.
    if (!reply.known) return std::nullopt;
    return std::move(reply.value);
}

debugwire::TVariableReply TModuleDebugger::Variable(int frame, const std::string& parent, int index) {
    std::string text;
    if (!Send(debugwire::VariableProcess, debugwire::TVariableRequest{frame, parent, index}.Text(), &text)) return {};
    return debugwire::TVariableReply::Read(text);
}

void TModuleDebugger::SetBreakpoints(const std::set<int>& lines) {
    if (!IsOpen()) return;
    TTextDocument& text = document_->Text();
    // The actions work on the line the cursor is on, so it is moved for each of them and put back
    // at the end.
    const TTextPosition cursor = text.Cursor();
    for (int line : text.Breakpoints()) {
        if (lines.count(line) || !IsOpen()) continue;
        text.GotoLine(line);
        host_.actions.RemoveBreakpoint(*document_);
    }
    for (int line : lines) {
        if (text.HasBreakpoint(line) || !IsOpen()) continue;
        text.GotoLine(line);
        host_.actions.AddBreakpoint(*document_);
    }
    if (IsOpen()) text.SetCursor(cursor);
}

debugwire::TErrorBreaksReply TModuleDebugger::SetErrorBreaks(const debugwire::TErrorBreaksRequest& request) {
    std::string text;
    // A reply must begin with "Verified="; anything else, such as the request's text left in the
    // buffer, means the process did not answer.
    if (!Send(debugwire::ErrorBreaksProcess, request.Text(), &text) || text.find("Verified=") != 0)
        return {false, "the module sets no error breakpoints"};
    return debugwire::TErrorBreaksReply::Read(text);
}

debugwire::TDataBreakReply TModuleDebugger::DataBreak(const debugwire::TDataBreakRequest& request) {
    std::string text;
    // Refused before anything is sent, because "|" separates the parameters and would split the
    // text in the wrong place.
    if (request.expression.find('|') != std::string::npos || request.condition.find('|') != std::string::npos)
        return {false, 0, "an expression cannot hold |"};
    if (!Send(debugwire::DataBreakProcess, request.Text(), &text) || text.find("Verified=") != 0)
        return {false, 0, "the module watches no values"};
    return debugwire::TDataBreakReply::Read(text);
}

debugwire::TDataStopReply TModuleDebugger::DataStop() {
    std::string text;
    debugwire::TDataBreakRequest request;
    // The same process that sets data breakpoints also reports on the last stop; the action alone
    // tells the two apart.
    request.action = "Stopped";
    if (!Send(debugwire::DataBreakProcess, request.Text(), &text)) return {};
    return debugwire::TDataStopReply::Read(text);
}

}  // namespace host::dap
