// Error breakpoints: where a step or a Go run stops at a raised error. A handled one stops
// on the fail path before its trap, with Err already as the trap sets it; the trap itself
// is made when the run goes on, so the handler runs as if nothing had stopped. Nothing
// here runs while no handled-error breakpoint is on.
#include "Vm.h"
#include "Watch.h"

namespace basic {

void Vm::SetErrorBreaks(ErrorBreak handled, ErrorBreak unhandled) {
    handledBreak_ = std::move(handled);
    unhandledBreak_ = std::move(unhandled);
}

void Vm::RecordErr(Err e, const std::string& detail) {
    const bool raised = e == Err::UserError;
    env_.errNumber = raised ? env_.raiseNumber : ErrNumber(e);
    env_.errDescription = raised ? env_.raiseText : ErrText(e, detail);
    env_.errSource = raised ? env_.raiseSource : std::string();
    env_.errHelpFile = raised ? env_.raiseHelpFile : std::string();
    env_.errHelpContext = raised ? env_.raiseHelpContext : 0;
}

bool Vm::HandlerTakes(Err e) const {
    if (e == Err::StepBudget || e == Err::Stopped || e == Err::Interrupted || e == Err::None) return false;
    for (size_t k = frames_.size(); k-- > 0;)
        if (frames_[k].onError != 0 && !frames_[k].inHandler) return true;
    return false;
}

bool Vm::Holds(const ErrorBreak& b) const {
    if (!b.on) return false;
    if (!b.condition) return true;
    Value value;
    bool truth = true;  // a condition that cannot be read stops, so that it is seen
    if (RunWatch(*b.condition, Depth() > 0 ? 0 : -1, value) == Err::None && ToBool(value, truth) != Err::None) truth = true;
    return truth;
}

bool Vm::CatchHandled(Err e, int pc, const std::string& detail) {
    if (!HandlerTakes(e)) return false;
    RecordErr(e, detail);  // the condition, the watches and the handler read Err as raised
    if (!Holds(handledBreak_)) return false;
    Caught c;
    c.e = e;
    c.pc = pc;
    c.detail = detail;
    c.error.code = e;
    c.error.text = ErrText(e, detail);
    c.error.number = env_.errNumber;
    c.error.proc = frames_.empty() ? -1 : frames_.back().proc;
    c.error.line = pc >= 0 && pc < static_cast<int>(prog_.lines.size()) ? prog_.lines[pc] : 0;
    caught_ = std::move(c);
    pc_ = pc;
    lastStop_ = StopKind::HandledError;
    return true;
}

bool Vm::ResumeCaught() {
    Caught c = std::move(*caught_);
    caught_.reset();
    if (TrapError(c.e, c.pc, c.detail)) return true;
    Fail(c.e, c.pc, c.detail);
    return false;
}

bool Vm::BreaksAtError() {
    env_.errNumber = error_.number;
    env_.errDescription = error_.text;
    env_.errSource = error_.code == Err::UserError ? env_.raiseSource : std::string();
    return Holds(unhandledBreak_) || Holds(handledBreak_);
}

}  // namespace basic
