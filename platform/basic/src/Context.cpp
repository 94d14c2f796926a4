/*
 * Holds one script's life from text to result: appended texts are compiled into a program, a
 * machine is built on it, and running, stepping and inspection go through that machine. state_
 * decides which requests are taken, and stopReason_ keeps why the last step or run stopped.
 * Operations that compile or run pass through Guarded, whose busy_ flag turns away a host callback
 * trying to start another. Lines are kept as whole-source numbers inside and converted at the
 * edge, so the host counts from the start of the last text appended.
 */
#include "Context.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "Compiler.h"
#include "Watch.h"
#include "platform/os/AsciiText.h"

namespace basic {

namespace {
// CR, LF and the CR LF pair each count as one break, so "a\r\nb\rc\n" gives 3. lines_ relies on
// this count to place the next text.
int CountLineBreaks(std::string_view s) {
    int n = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        if (s[k] == '\r') {
            ++n;
            if (k + 1 < s.size() && s[k + 1] == '\n') ++k;
        } else if (s[k] == '\n') {
            ++n;
        }
    }
    return n;
}

size_t ProcEnd(const Program& prog, int proc) { return ProcCodeEnd(prog, proc); }
}  // namespace

Context::Context(TEnContext handle, std::string name, void* window)
    : handle_(handle), name_(std::move(name)), window_(window) {}

// The info record points into text, so its strings are good only while the callback runs; a host
// that wants them later must copy. PrintText is an empty string rather than null.
void Context::ReportError(int kind, int wholeLine, const std::string& text) {
    if (!output_) return;
    TEnOutputInfo info{};
    info.ContextHandle = handle_;
    info.Kind = static_cast<int16_t>(kind);
    info.ErrorLine = ReportedLine(wholeLine);
    info.ErrorText = text.c_str();
    info.PrintText = "";
    output_(&info);
}

void Context::PrintLine(const std::string& line) {
    if (!output_) return;
    TEnOutputInfo info{};
    info.ContextHandle = handle_;
    info.Kind = 0;
    info.PrintText = line.c_str();
    info.ErrorText = "";
    output_(&info);
}

void* Context::ResolveApp(const std::string& name) {
    return procAddr_ ? procAddr_(handle_, name.c_str()) : nullptr;
}

// The run methods send 1 just before the machine starts and 0 once it has returned; without a
// callback nothing is sent.
void Context::Notify(int32_t code) {
    if (plain_) plain_(handle_, code);
}

int32_t Context::AppendText(const char* text) {
    // Refused while busy because appending can destroy the machine that is running at that moment.
    if (!text || busy_) return 1;
    try {
        return AppendNow(text);
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

int32_t Context::AppendNow(const char* text) {
    // The machine was built on the program, so it is dropped before the program is. The source
    // stays: the new text joins the earlier ones and everything is compiled again.
    if (state_ != State::Editing) {
        // New text after a compile: back to editing, the program is compiled again.
        vm_.reset();
        prog_.reset();
        state_ = State::Editing;
    }
    if (!source_.empty() && source_.back() != '\n' && source_.back() != '\r') {
        source_ += '\n';
        ++lines_;
    }
    lastTextStart_ = lines_ + 1;
    // A text saved with a UTF-8 byte-order mark starts after it.
    if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
    // Only the part just added is counted, as lines_ already covers what stood before it.
    const size_t start = source_.size();
    source_ += text;
    lines_ += CountLineBreaks(std::string_view(source_).substr(start));
    return 0;
}

// Runs one operation that may call back into the host: refuses to nest, and turns memory
// exhaustion into the "Out of memory" error.
template <typename F>
int32_t Context::Guarded(F&& f) {
    if (busy_) return 1;
    busy_ = true;
    int32_t r;
    try {
        r = f();
    } catch (const std::bad_alloc&) {
        // busy_ is still set while the error is reported, so an output callback cannot start a new
        // operation from inside it.
        r = OutOfMemory();
    } catch (...) {
        // Any other exception goes on to the caller, but the flag has to be cleared first, or
        // every later guarded call would answer 1.
        busy_ = false;
        throw;
    }
    busy_ = false;
    return r;
}

int32_t Context::Compile() {
    return Guarded([&] { return CompileNow(); });
}

int32_t Context::OutOfMemory() {
    state_ = State::Failed;
    ReportError(2, vm_ ? vm_->Error().line : lastTextStart_, ErrText(Err::OutOfMemory));
    return 2;
}

int32_t Context::CompileNow() {
    // The old machine goes before its program is replaced. If compiling fails, vm_ stays null, and
    // that is what the run methods test besides the state.
    vm_.reset();
    prog_ = std::make_unique<Program>();
    std::vector<Diagnostic> diags;
    bool ok = CompileProgram(source_, *prog_, diags);
    // Diagnostics are passed on whether or not the compile succeeded.
    for (const Diagnostic& d : diags) ReportError(1, d.line, d.text);
    if (!ok) {
        state_ = State::Failed;
        return 2;
    }
    // Host procedures are looked up once per compile, before the machine exists. One the host does
    // not know, or any when no callback is set, gets a null address.
    for (Proc& p : prog_->procs)
        if (p.isApp && !p.foreign) p.appAddress = ResolveApp(p.spelling);
    vm_ = std::make_unique<Vm>(*prog_, *this, window_);
    vm_->Reset();
    state_ = State::Compiled;
    stopReason_ = enaStopNone;
    return 0;
}

// The machine is kept, so the error and the calls in progress can still be read. The Failed state
// makes later runs and steps answer 2 until the program is compiled again.
int32_t Context::RunFailed() {
    const RunError& e = vm_->Error();
    state_ = State::Failed;
    stopReason_ = enaStopError;
    ReportError(2, e.line, e.text);
    return 2;
}

int32_t Context::Execute() {
    return Guarded([&] { return ExecuteNow(); });
}

int32_t Context::ExecuteNow() {
    // Only the Editing state reports an error here; a failed script just answers 2.
    if (state_ == State::Editing || state_ == State::Failed || !vm_) {
        if (state_ == State::Editing) ReportError(2, lastTextStart_, ErrText(Err::NotCompiled));
        return 2;
    }
    if (prog_->mainProc < 0) {
        state_ = State::Failed;
        ReportError(2, lastTextStart_, ErrText(Err::NoMain));
        return 2;
    }
    // A paused script skips this block and runs on from where it stands to its end. Otherwise Main
    // is entered anew, after a Reset if an earlier run had finished.
    if (state_ != State::Stepping) {
        if (state_ == State::Finished) vm_->Reset();
        if (Err e = vm_->Enter(prog_->mainProc); e != Err::None) {  // as a first step does
            state_ = State::Failed;
            ReportError(2, lastTextStart_, ErrText(e));
            return 2;
        }
    }
    state_ = State::Stepping;
    Notify(1);
    RunStatus r = vm_->Run(nullptr, budget_);
    Notify(0);
    // EndRun can itself fail, so its status replaces r before the failure test.
    if (r == RunStatus::Finished) r = vm_->EndRun();
    if (r == RunStatus::Failed) return RunFailed();
    state_ = State::Finished;
    return 0;
}

int32_t Context::Step(StepMode mode, int32_t* line) {
    return Guarded([&] { return StepNow(mode, line); });
}

int32_t Context::StepNow(StepMode mode, int32_t* line) {
    if (state_ != State::Stepping) return FirstStep(line);
    // The usual step: on from the last pause.
    Notify(1);
    const RunStatus r = vm_->Step(mode, budget_);
    Notify(0);
    if (r != RunStatus::Paused) return StepEnded(r, line);
    stopReason_ = PausedReason();
    if (line) *line = ReportedLine(vm_->CurrentLine());
    return 0;
}

// Several causes can fire at one statement, and the order here picks one: a procedure entry wins
// over a line breakpoint, and a line breakpoint over the run target. A breakpoint stop with no
// cause flagged counts as a line breakpoint.
int32_t Context::PausedReason() const {
    switch (vm_->LastStop()) {
    case StopKind::Step: return enaStopStep;
    case StopKind::Breakpoint:
        if (vm_->FiredBy() & Vm::kFiredEntry) return enaStopFunction;
        return (vm_->FiredBy() & Vm::kFiredLine) || !vm_->FiredBy() ? enaStopBreakpoint : enaStopCursor;
    case StopKind::Stop: return enaStopStop;
    case StopKind::Assert: return enaStopAssert;
    case StopKind::Slice: return enaStopSlice;
    case StopKind::HandledError: return enaStopHandledError;
    case StopKind::DataBreakpoint: return enaStopDataBreakpoint;
    }
    return enaStopStep;
}

int32_t Context::Run(int32_t sliceMicroseconds, int32_t* line) {
    return Guarded([&] { return RunNow(sliceMicroseconds, line); });
}

int32_t Context::RunNow(int32_t sliceMicroseconds, int32_t* line) {
    if (state_ != State::Stepping) {
        // As the first step of a Go: into Main, where only a breakpoint stops it.
        const int32_t r = FirstStep(line);
        // FirstStep normally pauses at Main's first statement, which is no stop a Go run should
        // show, so the run continues. It returns at once if that step failed, if the script
        // already ended, or if a breakpoint, function breakpoint or run target stands there.
        if (r != 0 || state_ != State::Stepping || stopReason_ == enaStopBreakpoint || stopReason_ == enaStopFunction ||
            stopReason_ == enaStopCursor)
            return r;
    }
    Notify(1);
    // A negative slice is taken as 0.
    const RunStatus r = vm_->Go(std::max<int32_t>(sliceMicroseconds, 0), budget_);
    Notify(0);
    if (r != RunStatus::Paused) return StepEnded(r, line);
    stopReason_ = PausedReason();
    if (line) *line = ReportedLine(vm_->CurrentLine());
    return 0;
}

void Context::GetStopInfo(TEnStopInfo& info) const {
    info = TEnStopInfo{};
    info.Reason = stopReason_;
    info.Line = -1;
    if (!vm_) return;
    // Text too long for its field is cut to size - 1 bytes so the ending zero fits: a field of 8
    // bytes takes 7.
    auto copy = [](const std::string& text, char* to, size_t size) {
        const size_t n = std::min(text.size(), size - 1);
        std::memcpy(to, text.data(), n);
        to[n] = '\0';
    };
    // A pause at a handled error has its details in the machine's caught error, not in Error(). If
    // there is none, the plain paused branch below fills in the line.
    const RunError* caught = stopReason_ == enaStopHandledError ? vm_->CaughtError() : nullptr;
    if (stopReason_ == enaStopError || stopReason_ == enaStopErrorEnd || caught) {
        const RunError& e = caught ? *caught : vm_->Error();
        info.Line = ReportedLine(e.line);
        info.ErrorNumber = e.number;
        if (e.proc >= 0 && static_cast<size_t>(e.proc) < prog_->procs.size())
            copy(prog_->procs[static_cast<size_t>(e.proc)].spelling, info.ErrorSource, sizeof info.ErrorSource);
        copy(e.text, info.Description, sizeof info.Description);
        info.StatementStart = vm_->AtStatementStart() ? 1 : 0;
    } else if (state_ == State::Stepping) {
        info.Line = ReportedLine(vm_->CurrentLine());
        info.StatementStart = vm_->AtStatementStart() ? 1 : 0;
    }
}

int Context::ProcOfLine(int wholeLine) const {
    if (!prog_) return -1;
    // A procedure holds the lines from its header to its last statement (its End line).
    int found = -1;
    for (size_t k = 0; k < prog_->procs.size(); ++k) {
        const Proc& p = prog_->procs[k];
        if (p.isApp || p.entry < 0 || p.line > wholeLine) continue;
        if (found < 0 || p.line > prog_->procs[static_cast<size_t>(found)].line) found = static_cast<int>(k);
    }
    if (found < 0) return -1;
    const Proc& p = prog_->procs[static_cast<size_t>(found)];
    int last = p.line;
    const size_t end = ProcEnd(*prog_, found);
    for (size_t pc = static_cast<size_t>(p.entry); pc < end; ++pc)
        if (prog_->stmt[pc]) last = std::max(last, prog_->lines[pc]);
    return wholeLine <= last ? found : -1;
}

int32_t Context::LineInfo(int32_t line, int32_t& canStop, int32_t& next) const {
    canStop = 0;
    next = -1;
    if (!prog_ || state_ == State::Editing) return 2;
    const int whole = line + lastTextStart_ - 1;
    const int proc = ProcOfLine(whole);
    if (proc < 0) return 2;
    int after = -1;
    const Proc& p = prog_->procs[static_cast<size_t>(proc)];
    const size_t end = ProcEnd(*prog_, proc);
    for (size_t pc = static_cast<size_t>(p.entry); pc < end; ++pc) {
        if (!prog_->stmt[pc]) continue;
        const int at = prog_->lines[pc];
        if (at == whole) canStop = 1;
        if (at > whole && (after < 0 || at < after)) after = at;
    }
    next = after < 0 ? -1 : ReportedLine(after);
    return 0;
}

// The hit count and the condition are both checked before the machine is touched, so a refused
// request changes no breakpoint. The condition is compiled in the scope of the procedure holding
// the line; a blank one means no condition.
int32_t Context::SetBreakpoint(int32_t line, const std::string& condition, const std::string& hit,
                               std::string& message) {
    message.clear();
    if (!vm_ || !prog_ || state_ == State::Editing) {
        message = "the program is not compiled";
        return 2;
    }
    const int whole = line + lastTextStart_ - 1;
    HitCondition test;
    if (!ParseHitCondition(hit, test)) {
        message = "the hit count " + hit + " is not understood (5, = 5, >= 5, > 5, < 5, <= 5 or % 5)";
        return 2;
    }
    std::shared_ptr<WatchCode> code;
    if (condition.find_first_not_of(" \t") != std::string::npos) {
        code = std::make_shared<WatchCode>();
        if (!CompileWatch(*prog_, ProcOfLine(whole), condition, *code)) {
            message = "the condition " + condition + " does not compile as an expression that only reads";
            return 2;
        }
    }
    // Must be worked out before the call below, which moves code away and leaves it null.
    const std::string conditionText = code ? condition : std::string();
    if (!vm_->SetBreakpoint(whole, std::move(code), conditionText, test)) {
        message = "line " + std::to_string(line) + " cannot stop";
        return 2;
    }
    return 0;
}

int32_t Context::ClearBreakpoints() {
    if (vm_) vm_->ClearBreakpoints();
    return 0;
}

// A step before the script runs: it enters Main and stops before its first statement.
int32_t Context::FirstStep(int32_t* line) {
    if (state_ == State::Editing || state_ == State::Failed || !vm_) {
        if (state_ == State::Editing) ReportError(2, lastTextStart_, ErrText(Err::NotCompiled));
        return 2;
    }
    // Stepping does not restart a finished script, as Execute does: it answers success with line
    // -1.
    if (state_ == State::Finished) {
        stopReason_ = enaStopEnd;
        if (line) *line = -1;
        return 0;
    }
    if (prog_->mainProc < 0) {
        state_ = State::Failed;
        ReportError(2, lastTextStart_, ErrText(Err::NoMain));
        return 2;
    }
    vm_->PrepareDebugRun();
    if (Err e = vm_->Enter(prog_->mainProc); e != Err::None) {
        state_ = State::Failed;
        ReportError(2, lastTextStart_, ErrText(e));
        return 2;
    }
    state_ = State::Stepping;
    StepRequest req;
    // Main is the only call at this point, hence depth 1; stepping into it pauses at its first
    // statement.
    req.mode = StepMode::Into;
    req.startDepth = 1;
    Notify(1);
    const RunStatus r = vm_->Run(&req, budget_, false);
    Notify(0);
    if (r != RunStatus::Paused) return StepEnded(r, line);
    stopReason_ = PausedReason();
    if (line) *line = ReportedLine(vm_->CurrentLine());
    return 0;
}

// A step that did not pause: the script failed or finished.
int32_t Context::StepEnded(RunStatus r, int32_t* line) {
    if (r == RunStatus::Finished) r = vm_->EndRun();
    if (r == RunStatus::Failed) {
        if (line) *line = ReportedLine(vm_->Error().line);
        const bool breaks = vm_->BreaksAtError();
        const int32_t failed = RunFailed();
        // RunFailed sets enaStopError, so this narrower reason has to be stored after it.
        if (!breaks) stopReason_ = enaStopErrorEnd;  // no error breakpoint takes it: the run has ended
        return failed;
    }
    state_ = State::Finished;
    stopReason_ = enaStopEnd;
    if (line) *line = -1;
    return 0;
}

int32_t Context::CallFunction(const std::string& name, int32_t* result) {
    return Guarded([&] { return CallFunctionNow(name, result); });
}

// Answers 2 when the script cannot run or fails, and 1 when a run is in progress or no such
// procedure exists. Success leaves state_ as it was.
int32_t Context::CallFunctionNow(const std::string& name, int32_t* result) {
    if (!vm_ || state_ == State::Failed || state_ == State::Editing) return 2;
    if (vm_->Running()) return 1;  // not while a step is paused inside Main
    std::string lower = os::Lower(name);
    int found = -1;
    // Names are compared in lower case and host procedures are passed over. The loop does not stop
    // at a match, so the last one would win.
    for (size_t k = 0; k < prog_->procs.size(); ++k)
        if (prog_->procs[k].name == lower && !prog_->procs[k].isApp) found = static_cast<int>(k);
    if (found < 0) return 1;
    if (vm_->Enter(found) != Err::None) return 2;
    Notify(1);
    RunStatus r = vm_->Run(nullptr, budget_);
    Notify(0);
    if (r == RunStatus::Failed) return RunFailed();
    if (result) {
        int32_t v = 0;
        // A result that does not convert to a Long is handed back as 0, not as a failure.
        if (ToLong(vm_->LastResult(), v) != Err::None) v = 0;
        *result = v;
    }
    return 0;
}

// A watch: a name, an element, a field or any side-effect-free expression.
bool Context::ValueText(const std::string& text, std::string& out) const {
    out.clear();
    if (!vm_ || !prog_) return false;
    return EvaluateWatch(*prog_, *vm_, text, out);
}

bool Context::CallFrame(int frame, std::string& name, int32_t& line) const {
    int proc = 0, wholeLine = 0;
    if (!vm_ || !vm_->FrameAt(frame, proc, wholeLine)) return false;
    const Proc& called = prog_->procs[static_cast<size_t>(proc)];
    // The spelling keeps the declared case and may carry a suffix the name lacks: name "total"
    // with spelling "Total$" gives "Total".
    name = called.spelling.substr(0, called.name.size());  // without a type suffix
    if (called.classId >= 0)  // a class's procedure: Class.Member
        name = prog_->classes[static_cast<size_t>(called.classId)].spelling + "." +
               called.spelling.substr(0, called.name.find_first_of("@ "));
    line = ReportedLine(wholeLine);
    return true;
}

bool Context::CountVars(int frame, const std::string& parent, int64_t& count) const {
    count = 0;
    return vm_ && prog_ && CountItems(*prog_, *vm_, frame, parent, count);
}

bool Context::VarAt(int frame, const std::string& parent, int64_t index, VarItem& out) const {
    return vm_ && prog_ && ItemAt(*prog_, *vm_, frame, parent, index, out);
}

bool Context::FrameValueText(int frame, const std::string& text, std::string& out) const {
    out.clear();
    // Frame -1 is module level. With two calls in progress, -1, 0 and 1 are accepted and 2 is
    // refused.
    if (!vm_ || !prog_ || frame < -1 || (frame >= 0 && frame >= vm_->Depth())) return false;
    return EvaluateWatch(*prog_, *vm_, text, out, frame);
}

// The pointer must not be kept across AppendText or Compile, which can destroy the machine.
Value* Context::GlobalCell(const std::string& name) { return vm_ ? vm_->Global(os::Lower(name)) : nullptr; }

}  // namespace basic
