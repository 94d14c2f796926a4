// The debug controller moves the paused run where a front asks (set next statement,
// restart frame), runs to a line, and keeps the front's function breakpoints; the module
// processes that ask for them (DebugExecution.h).
#include "src/debugger/DebugExecution.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "src/debugger/DebugExecutionWire.h"
#include "src/debugger/DebugObject.h"
#include "src/host/MessageHelpers.h"

// An empty why is the yes, so it is cleared before the tests. The first test that fails gives the
// message, which is why the running and error cases come before the general "not paused". Engine
// is used only once Paused() has held.
bool TDebugObject::Movable(std::string& why) {
    why.clear();
    if (Running || InEngineCall()) why = "the script is running";
    else if (StopReason == TDebugStop::Error) why = "the run stopped at an error and cannot go on";
    else if (!Paused()) why = "the script is not paused";
    else if (!Engine->HasExecution()) why = "the interpreter library cannot move a run";
    // The lines asked for are the edited text's; the run is the compiled one's.
    else if (IsDocumentDirty()) why = "the document has changed since it was compiled (a step or Go compiles it again)";
    return why.empty();
}

std::string TDebugObject::FrontText(std::string message, int engineLine, const std::string& asked) const {
    const std::string engineName = "line " + std::to_string(engineLine);
    if (message.rfind(engineName, 0) == 0) message.replace(0, engineName.size(), asked);
    // "the For block of line N": the block's own line, as the front numbers it.
    const std::string blockOf = " block of line ";
    const size_t at = message.find(blockOf);
    if (at != std::string::npos) {
        const size_t from = at + blockOf.size();
        size_t to = from;
        while (to < message.size() && message[to] >= '0' && message[to] <= '9') ++to;
        const TFileLine own = FileLineOf(std::atoi(message.substr(from, to - from).c_str()));
        if (own.line > 0)
            message.replace(from, to - from, (own.file.empty() ? std::string() : own.file + ":") + std::to_string(own.line));
    }
    return message;
}

// Asks in three stages, each of which can refuse: whether the run can be moved at all, whether the
// line can stop, and whether the interpreter accepts it from where the run stands. Only the last
// one needs the engine's own line number.
TDebugObject::TMoveAnswer TDebugObject::JumpTo(const std::string& file, int line, bool test) {
    TMoveAnswer answer;
    if (!Movable(answer.message)) return answer;
    const std::string asked = (file.empty() ? std::string("line ") : file + ":") + std::to_string(line);
    const TLineInfo info = LineInfo(file, line);
    if (!info.canStop) {
        answer.message = info.reason.empty() ? asked + " cannot stop" : info.reason;
        if (!file.empty() && answer.message.rfind("line ", 0) == 0) answer.message = file + ": " + answer.message;
        return answer;
    }
    const auto engineLine = EngineLineOf(IncludedFile(file), line);
    std::string refusal;
    // Without an engine line the interpreter is not asked, since the left side of the || already
    // decides. When it is asked, test goes along with the line, so a trial request passes the same
    // checks as a real one.
    if (!engineLine || !Engine->SetNextLine(*engineLine, test, refusal)) {
        answer.message = FrontText(refusal, engineLine.value_or(0), asked);
        return answer;
    }
    answer.done = true;
    // Read back from the engine, not copied from the request, so the answer tells where the run
    // stands after the call.
    answer.line = DocumentLine(Engine->CurrentLine());
    // A trial request leaves here, before the stop reason, the highlight and the watches are
    // touched.
    if (test) return answer;
    StopReason = TDebugStop::Goto;
    HighlightLine(answer.line - 1);
    RefreshWatches();
    return answer;
}

// The frame number goes to the interpreter unchecked, and its refusal text goes straight into the
// answer. A request without a Frame is read as -1, not as 0, so it does not pass for the innermost
// call. After success the stop reason, highlight and watches are brought up to date as for a real
// jump.
TDebugObject::TMoveAnswer TDebugObject::RestartFrame(int frame) {
    TMoveAnswer answer;
    if (!Movable(answer.message)) return answer;
    if (!Engine->RestartFrame(frame, answer.message)) return answer;
    answer.done = true;
    answer.line = DocumentLine(Engine->CurrentLine());
    StopReason = TDebugStop::Restart;
    HighlightLine(answer.line - 1);
    RefreshWatches();
    return answer;
}

// Hands the line kept by AimRunTo to the engine; a runToLine_ of 0 means there is no target. The
// target is kept as file and line and translated here, so it follows the engine numbering in force
// at the time of the call. If the line has no engine line, no target is set.
void TDebugObject::ArmRunTo() {
    if (runToLine_ <= 0 || !Engine) return;
    if (const auto engineLine = EngineLineOf(IncludedFile(runToFile_), runToLine_)) Engine->SetRunTarget(*engineLine);
}

TDebugObject::TMoveAnswer TDebugObject::AimRunTo(const std::string& file, int line) {
    TMoveAnswer answer;
    // Dropped before any test, so a refused request cannot leave an earlier target behind for the
    // next Go.
    runToLine_ = 0;
    if (Running || InEngineCall()) {
        answer.message = "the script is running";
        return answer;
    }
    // LineInfo and EngineLineOf below answer from the compiled script, so one that is not compiled
    // yet is compiled here. The second test catches a compile that failed.
    if (!Compiled) CompileScript();
    if (!Compiled) {
        answer.message = "the script does not compile";
        return answer;
    }
    const TLineInfo info = LineInfo(file, line);
    if (!info.available || !Engine->HasExecution()) {
        answer.message = "the interpreter library cannot run to a line";
        return answer;
    }
    // A line that cannot stop gives way to the next one that can: asked for 10 with next 12, the
    // target and answer.line become 12 and the message says why. With next at -1 the test below
    // refuses the request.
    const int placed = info.canStop ? line : info.next;
    if (placed < 1 || !EngineLineOf(IncludedFile(file), placed)) {
        answer.message = info.reason;
        return answer;
    }
    runToFile_ = file;
    runToLine_ = placed;
    answer.done = true;
    answer.line = placed;
    if (!info.canStop) answer.message = info.reason;
    return answer;
}

// Clears the engine's set and sends the whole list again, so it can be called after any change to
// the list. Before a compile it does nothing, and the list waits. Line and message are dropped
// here: an entry the interpreter refuses now stays in the list for a later call.
void TDebugObject::ArmFunctionBreakpoints() {
    if (!Compiled || !Engine || !Engine->HasExecution()) return;
    Engine->ClearFunctionBreakpoints();
    for (const TFunctionBreakpoint& b : functionBreakpoints_) {
        int32_t line = 0;
        std::string message;
        Engine->SetFunctionBreakpoint(b.name, b.condition, b.hitCount, line, message);
    }
}

// Records a breakpoint only after the interpreter has accepted it, so that the name and condition
// are checked while the front waits for its answer. The script is compiled first for the same
// reason.
TDebugObject::TFunctionAnswer TDebugObject::SetFunctionBreakpoint(const std::string& name,
                                                                 const std::string& condition,
                                                                 const std::string& hitCount) {
    TFunctionAnswer answer;
    if (Running || InEngineCall()) {
        answer.message = "the script is running";
        return answer;
    }
    if (!Compiled) CompileScript();
    if (!Compiled) {
        answer.message = "the script does not compile";
        return answer;
    }
    if (!Engine->HasExecution()) {
        answer.message = "the interpreter library has no function breakpoints";
        return answer;
    }
    // Set again: the new condition and hit count replace the old ones, unless refused.
    const std::vector<TFunctionBreakpoint> before = functionBreakpoints_;
    // This also arms the engine again without the old entry, so the new one does not meet an
    // earlier breakpoint of the same name.
    RemoveFunctionBreakpoint(name);
    int32_t engineLine = 0;
    if (!Engine->SetFunctionBreakpoint(name, condition, hitCount, engineLine, answer.message)) {
        // The removal has already changed both the list and the engine, so both have to be put
        // back: first the list, then the engine from it.
        functionBreakpoints_ = before;
        ArmFunctionBreakpoints();
        return answer;
    }
    functionBreakpoints_.push_back({name, condition, hitCount});
    answer.verified = true;
    // The same engine line is reported twice, as a line of the document and as file and line of
    // the text it came from, which differ for included code.
    answer.line = DocumentLine(engineLine);
    answer.at = FileLineOf(engineLine);
    return answer;
}

// Names are matched with SameTextTrimmed, and every entry that matches goes. The engine is armed
// again even when none did.
void TDebugObject::RemoveFunctionBreakpoint(const std::string& name) {
    functionBreakpoints_.erase(std::remove_if(functionBreakpoints_.begin(), functionBreakpoints_.end(),
                                              [&](const TFunctionBreakpoint& b) { return SameTextTrimmed(b.name, name); }),
                               functionBreakpoints_.end());
    ArmFunctionBreakpoints();
}

void TDebugObject::RemoveAllFunctionBreakpoints() {
    functionBreakpoints_.clear();
    ArmFunctionBreakpoints();
}

namespace {

void Answer(const std::string& reply, char* buffer, int32_t capacity) {
    // Holds back one byte for the terminator, so capacity must be at least 1. A longer reply loses
    // its end, which is the message.
    const size_t length = std::min(reply.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(buffer, reply.data(), length);
    buffer[length] = '\0';
}

std::string RequestText(const char* buffer, int32_t capacity) {
    // strnlen stops at the first null or at capacity, so a request that fills the buffer without a
    // terminator is still read within bounds.
    return std::string(buffer, strnlen(buffer, static_cast<size_t>(capacity)));
}

constexpr const char* NoDebugger = "no script is being debugged";

void AnswerMove(const TDebugObject::TMoveAnswer& answer, char* buffer, int32_t capacity) {
    Answer(debugwire::TMoveReply{answer.done, answer.line, answer.message}.Text(), buffer, capacity);
}

}  // namespace

// The request is parsed into its own record first, as the answer is written over it in the same
// buffer.
void DebugJump(char* buffer, int32_t capacity) {
    const auto request = debugwire::TLineMoveRequest::Read(RequestText(buffer, capacity));
    TDebugObject::TMoveAnswer answer;
    if (TDebugObject* debugger = DebugObject) answer = debugger->JumpTo(request.file, request.line, request.test);
    else answer.message = NoDebugger;
    AnswerMove(answer, buffer, capacity);
}

void DebugRunTo(char* buffer, int32_t capacity) {
    const auto request = debugwire::TLineMoveRequest::Read(RequestText(buffer, capacity));
    TDebugObject::TMoveAnswer answer;
    if (TDebugObject* debugger = DebugObject) {
        // The answer is held by value, so it can still be written once the Go has returned,
        // whatever became of the controller. It reports the line aimed at, not where the run
        // stopped.
        answer = debugger->AimRunTo(request.file, request.line);
        // The Go a host's menu sends, with the line aimed at; the run may free the controller.
        if (answer.done) ExecuteDebugCommand(DebugCommand::Go, "");
        // Asks the global again because the local pointer may no longer be valid after the run.
        // The target serves this one Go only and is forgotten afterwards, also when the aim was
        // refused.
        if (DebugObject) DebugObject->ForgetRunTo();
    } else {
        answer.message = NoDebugger;
    }
    AnswerMove(answer, buffer, capacity);
}

void DebugRestartFrame(char* buffer, int32_t capacity) {
    const auto request = debugwire::TRestartRequest::Read(RequestText(buffer, capacity));
    TDebugObject::TMoveAnswer answer;
    if (TDebugObject* debugger = DebugObject) answer = debugger->RestartFrame(request.frame);
    else answer.message = NoDebugger;
    AnswerMove(answer, buffer, capacity);
}

// Remove and RemoveAll answer verified even if there was nothing to take away, so a front can
// repeat them. An unknown action changes nothing and is answered with the list of valid ones.
void DebugFunctionBreakpoint(char* buffer, int32_t capacity) {
    const auto request = debugwire::TFunctionBreakpointRequest::Read(RequestText(buffer, capacity));
    TDebugObject::TFunctionAnswer answer;
    TDebugObject* debugger = DebugObject;
    if (!debugger) {
        answer.message = NoDebugger;
    } else if (SameTextTrimmed(request.action, "Set")) {
        answer = debugger->SetFunctionBreakpoint(request.name, request.condition, request.hitCount);
    } else if (SameTextTrimmed(request.action, "Remove")) {
        debugger->RemoveFunctionBreakpoint(request.name);
        answer.verified = true;
    } else if (SameTextTrimmed(request.action, "RemoveAll")) {
        debugger->RemoveAllFunctionBreakpoints();
        answer.verified = true;
    } else {
        answer.message = "Action is Set, Remove or RemoveAll";
    }
    const debugwire::TFunctionBreakpointReply reply{answer.verified, answer.line, answer.at.file, answer.at.line,
                                                   answer.message};
    Answer(reply.Text(), buffer, capacity);
}
