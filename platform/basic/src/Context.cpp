#include "Context.h"

#include <cstring>
#include <new>
#include <string_view>

#include "Compiler.h"
#include "Watch.h"
#include "platform/os/AsciiText.h"

namespace basic {

namespace {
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

}  // namespace

Context::Context(TEnContext handle, std::string name, void* window)
    : handle_(handle), name_(std::move(name)), window_(window) {}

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

void Context::Notify(int32_t code) {
    if (plain_) plain_(handle_, code);
}

int32_t Context::AppendText(const char* text) {
    if (!text || busy_) return 1;
    try {
        return AppendNow(text);
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

int32_t Context::AppendNow(const char* text) {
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
        r = OutOfMemory();
    } catch (...) {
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
    vm_.reset();
    prog_ = std::make_unique<Program>();
    std::vector<Diagnostic> diags;
    bool ok = CompileProgram(source_, *prog_, diags);
    for (const Diagnostic& d : diags) ReportError(1, d.line, d.text);
    if (!ok) {
        state_ = State::Failed;
        return 2;
    }
    for (Proc& p : prog_->procs)
        if (p.isApp && !p.foreign) p.appAddress = ResolveApp(p.spelling);
    vm_ = std::make_unique<Vm>(*prog_, *this, window_);
    vm_->Reset();
    state_ = State::Compiled;
    return 0;
}

int32_t Context::RunFailed() {
    const RunError& e = vm_->Error();
    state_ = State::Failed;
    ReportError(2, e.line, e.text);
    return 2;
}

int32_t Context::Execute() {
    return Guarded([&] { return ExecuteNow(); });
}

int32_t Context::ExecuteNow() {
    if (state_ == State::Editing || state_ == State::Failed || !vm_) {
        if (state_ == State::Editing) ReportError(2, lastTextStart_, ErrText(Err::NotCompiled));
        return 2;
    }
    if (prog_->mainProc < 0) {
        state_ = State::Failed;
        ReportError(2, lastTextStart_, ErrText(Err::NoMain));
        return 2;
    }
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
    if (line) *line = ReportedLine(vm_->CurrentLine());
    return 0;
}

// A step before the script runs: it enters Main and stops before its first statement.
int32_t Context::FirstStep(int32_t* line) {
    if (state_ == State::Editing || state_ == State::Failed || !vm_) {
        if (state_ == State::Editing) ReportError(2, lastTextStart_, ErrText(Err::NotCompiled));
        return 2;
    }
    if (state_ == State::Finished) {
        if (line) *line = -1;
        return 0;
    }
    if (prog_->mainProc < 0) {
        state_ = State::Failed;
        ReportError(2, lastTextStart_, ErrText(Err::NoMain));
        return 2;
    }
    if (Err e = vm_->Enter(prog_->mainProc); e != Err::None) {
        state_ = State::Failed;
        ReportError(2, lastTextStart_, ErrText(e));
        return 2;
    }
    state_ = State::Stepping;
    StepRequest req;
    req.mode = StepMode::Into;
    req.startDepth = 1;
    Notify(1);
    const RunStatus r = vm_->Run(&req, budget_, false);
    Notify(0);
    if (r != RunStatus::Paused) return StepEnded(r, line);
    if (line) *line = ReportedLine(vm_->CurrentLine());
    return 0;
}

// A step that did not pause: the script failed or finished.
int32_t Context::StepEnded(RunStatus r, int32_t* line) {
    if (r == RunStatus::Finished) r = vm_->EndRun();
    if (r == RunStatus::Failed) {
        if (line) *line = ReportedLine(vm_->Error().line);
        return RunFailed();
    }
    state_ = State::Finished;
    if (line) *line = -1;
    return 0;
}

int32_t Context::CallFunction(const std::string& name, int32_t* result) {
    return Guarded([&] { return CallFunctionNow(name, result); });
}

int32_t Context::CallFunctionNow(const std::string& name, int32_t* result) {
    if (!vm_ || state_ == State::Failed || state_ == State::Editing) return 2;
    if (vm_->Running()) return 1;  // not while a step is paused inside Main
    std::string lower = os::Lower(name);
    int found = -1;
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
    name = called.spelling.substr(0, called.name.size());  // without a type suffix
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
    if (!vm_ || !prog_ || frame < -1 || (frame >= 0 && frame >= vm_->Depth())) return false;
    return EvaluateWatch(*prog_, *vm_, text, out, frame);
}

Value* Context::GlobalCell(const std::string& name) { return vm_ ? vm_->Global(os::Lower(name)) : nullptr; }

}  // namespace basic
