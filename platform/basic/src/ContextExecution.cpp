// Where the debugger moves a paused run itself: set next statement, restart frame; and
// the stops it asks for beside breakpoints: run to cursor, function breakpoints.
#include <string>

#include "Context.h"
#include "Watch.h"
#include "platform/os/AsciiText.h"

namespace basic {

// The answer is read from why itself, so callers must pass it in empty, as SetNextLine and
// RestartFrame do by clearing message first.
bool Context::MovablePause(std::string& why) const {
    if (busy_) why = "the script is running";
    else if (state_ == State::Failed && vm_ && vm_->Running()) why = "the run stopped at an error and cannot go on";
    else if (state_ != State::Stepping || !vm_ || !vm_->Running()) why = "the script is not paused";
    return why.empty();
}

// With test set, this only answers whether the move is possible: the flag goes on to JumpTo and
// the stop reason stays as it was.
int32_t Context::SetNextLine(int32_t line, bool test, std::string& message) {
    message.clear();
    if (!MovablePause(message)) return 2;
    const int whole = line + lastTextStart_ - 1;
    const std::string name = "line " + std::to_string(line);
    if (line < 1 || whole > lines_ + 1) {
        message = name + " is past the end of the script (1 to " + std::to_string(ReportedLine(lines_ + 1)) + ")";
        return 2;
    }
    const int proc = ProcOfLine(whole);
    int current = -1, at = 0;
    vm_->FrameAt(0, current, at);
    // This must come before the comparison below, whose message uses proc as an index into procs.
    if (proc < 0) {
        message = name + " is outside every procedure";
        return 2;
    }
    const auto spelling = [&](int k) { return prog_->procs[static_cast<size_t>(k)].spelling; };
    if (proc != current) {
        message = name + " is in " + spelling(proc) + ", not in " + spelling(current) + " where the run stands";
        return 2;
    }
    const SetupBlock* into = nullptr;
    switch (vm_->JumpTo(whole, test, into)) {
    case Vm::JumpAnswer::Done:
        // The pause now counts as a step, so DataStop no longer reports the data breakpoint that
        // may have caused it.
        if (!test) stopReason_ = enaStopStep;
        return 0;
    case Vm::JumpAnswer::CannotStop: message = name + " cannot stop: no statement starts there"; return 2;
    case Vm::JumpAnswer::IntoBlock:
        message = name + " is inside the " + into->kind + " block of line " + std::to_string(ReportedLine(into->line)) +
                  ", which the run is not in: its setup would be skipped";
        return 2;
    }
    return 2;
}

// A line of 0 or less removes the target and succeeds, even if none was set. For others, 2 also
// covers a line the machine refuses.
int32_t Context::SetRunTarget(int32_t line) {
    if (!vm_ || state_ == State::Editing) return 2;
    if (line <= 0) {
        vm_->ClearRunTarget();
        return 0;
    }
    return vm_->SetRunTarget(line + lastTextStart_ - 1) ? 0 : 2;
}

int32_t Context::SetFunctionBreakpoint(const std::string& name, const std::string& condition, const std::string& hit,
                                       int32_t& line, std::string& message) {
    message.clear();
    line = 0;
    if (!vm_ || !prog_ || state_ == State::Editing) {
        message = "the program is not compiled";
        return 2;
    }
    // Procedure names are compared in lower case, so the caller may write any case; messages about
    // a found procedure use its spelling instead.
    const std::string lower = os::Lower(name);
    int found = -1;
    for (size_t k = 0; k < prog_->procs.size() && found < 0; ++k)
        if (prog_->procs[k].name == lower) found = static_cast<int>(k);
    if (found < 0) {
        message = name + " is not a procedure of the script";
        return 2;
    }
    const Proc& P = prog_->procs[static_cast<size_t>(found)];
    // A procedure without an entry has to be turned away here, because P.entry is used as an index
    // into lines at the end.
    if (P.isApp || P.entry < 0) {
        message = P.spelling + " is declared, not written in the script: it has no statement to stop at";
        return 2;
    }
    HitCondition test;
    if (!ParseHitCondition(hit, test)) {
        message = "the hit count " + hit + " is not understood (5, = 5, >= 5, > 5, < 5, <= 5 or % 5)";
        return 2;
    }
    std::shared_ptr<WatchCode> code;
    if (condition.find_first_not_of(" \t") != std::string::npos) {
        code = std::make_shared<WatchCode>();
        // Compiling in the scope of the procedure found lets the condition use that procedure's
        // own names.
        if (!CompileWatch(*prog_, found, condition, *code)) {
            message = "the condition " + condition + " does not compile as an expression that only reads";
            return 2;
        }
    }
    vm_->SetEntryBreakpoint(found, std::move(code), code ? condition : std::string(), test);
    // The caller gets back the line of the procedure's first instruction, in the numbering it uses
    // itself, so it can show where the breakpoint landed.
    line = ReportedLine(prog_->lines[static_cast<size_t>(P.entry)]);
    return 0;
}

int32_t Context::ClearFunctionBreakpoints() {
    if (vm_) vm_->ClearEntryBreakpoints();
    return 0;
}

int32_t Context::RestartFrame(int32_t frame, std::string& message) {
    message.clear();
    if (!MovablePause(message)) return 2;
    // Frames count from 0, so with three calls in progress 0 to 2 are accepted and 3 is refused.
    if (frame < 0 || frame >= vm_->Depth()) {
        message = "no frame " + std::to_string(frame) + ": the calls in progress are 0 to " +
                  std::to_string(vm_->Depth() - 1);
        return 2;
    }
    vm_->RestartFrame(frame);
    stopReason_ = enaStopStep;
    return 0;
}

}  // namespace basic
