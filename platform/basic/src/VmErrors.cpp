// On Error and Resume: the handler a failing statement continues in, and the way back.
#include "Vm.h"

namespace basic {

// Err is cleared by On Error and by Resume.
void Vm::ClearErr() {
    env_.errNumber = 0;
    env_.errDescription.clear();
    env_.errSource.clear();
    env_.errHelpFile.clear();
    env_.errHelpContext = 0;
}

void Vm::OnErrorOp(const int32_t* o) {  // mode target: 0 off, 1 Resume Next, 2 GoTo target
    Frame& f = frames_.back();
    f.onError = o[0];
    f.handlerPc = o[1];
    if (o[0] == 0) f.inHandler = false;
    ClearErr();
}

Err Vm::ResumeOp(const int32_t* o, int& pc) {  // kind target: 0 retry, 1 next statement, 2 label
    Frame& f = frames_.back();
    if (f.resumePc < 0) return Err::ResumeWithoutError;
    pc = o[0] == 0 ? f.resumePc : o[0] == 1 ? f.resumeNextPc : o[1];
    f.inHandler = false;
    f.resumePc = f.resumeNextPc = -1;
    ClearErr();
    return Err::None;
}

// On Error: finds the innermost procedure with an active handler (unwinding the calls
// above it), records the error in Err and continues there. False: nobody traps it.
bool Vm::TrapError(Err e, int at, const std::string& detail) {
    if (e == Err::StepBudget || e == Err::Stopped || e == Err::Interrupted || e == Err::None) return false;
    int k = static_cast<int>(frames_.size()) - 1;
    while (k >= 0 && (frames_[k].onError == 0 || frames_[k].inHandler)) --k;
    if (k < 0) return false;
    if (k < consoleFloor_) return false;  // a console statement's error never reaches the script's handlers
    int failPc = at;
    while (static_cast<int>(frames_.size()) - 1 > k) {  // the error counts as the caller's call
        Frame f = frames_.back();
        for (int s = f.base; s < sp_; ++s) stack_[s] = Value();
        sp_ = f.base;
        if (f.gosubBase >= 0) gosubs_.resize(f.gosubBase);
        frames_.pop_back();
        failPc = f.returnPc - 1 - Operands(Op::Call);  // the Call instruction
    }
    curFile_ = nullptr;
    Frame& f = frames_.back();
    const Proc& P = prog_.procs[f.proc];
    for (int s = f.base + P.nslots; s < sp_; ++s) stack_[s] = Value();
    sp_ = f.base + P.nslots;
    env_.errNumber = e == Err::UserError ? env_.raiseNumber : ErrNumber(e);
    env_.errDescription = e == Err::UserError ? env_.raiseText : ErrText(e, detail);
    env_.errSource = e == Err::UserError ? env_.raiseSource : std::string();
    env_.errHelpFile = e == Err::UserError ? env_.raiseHelpFile : std::string();
    env_.errHelpContext = e == Err::UserError ? env_.raiseHelpContext : 0;
    // Resume retries the line's first statement (a one-line If is one statement there).
    int start = failPc;
    while (start > P.entry && !prog_.stmt[start]) --start;
    for (int k = start - 1; k >= P.entry && prog_.lines[k] == prog_.lines[failPc]; --k)
        if (prog_.stmt[k]) start = k;
    int next = failPc + 1;
    while (next < static_cast<int>(prog_.stmt.size()) && !prog_.stmt[next]) ++next;
    f.resumePc = start;
    f.resumeNextPc = next;
    if (f.onError == 1) {
        pc_ = next;
    } else {
        f.inHandler = true;
        pc_ = f.handlerPc;
    }
    return true;
}

}  // namespace basic
