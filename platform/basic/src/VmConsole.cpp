// A console statement run on the paused machine: its code sits after the program's, in a
// frame of its own over the cells of the frame it was typed at, with its temporaries above
// every cell in use. Whatever it does to variables, objects and files stays; the run itself
// (its calls, where it stands, its stack, a pending print line, and Err after an error)
// stands afterwards as it stood.
#include <algorithm>

#include "Console.h"
#include "Vm.h"

namespace basic {

namespace {

// The Err object's fields, kept while a console statement runs.
struct ErrFields {
    int32_t number = 0, helpContext = 0, raiseNumber = 0, raiseHelpContext = 0;
    std::string description, source, helpFile, raiseText, raiseSource, raiseHelpFile;

    static ErrFields Of(const BuiltinEnv& env) {
        return {env.errNumber,      env.errHelpContext, env.raiseNumber, env.raiseHelpContext,
                env.errDescription, env.errSource,      env.errHelpFile, env.raiseText,
                env.raiseSource,    env.raiseHelpFile};
    }
    void Restore(BuiltinEnv& env) const {
        env.errNumber = number;
        env.errHelpContext = helpContext;
        env.raiseNumber = raiseNumber;
        env.raiseHelpContext = raiseHelpContext;
        env.errDescription = description;
        env.errSource = source;
        env.errHelpFile = helpFile;
        env.raiseText = raiseText;
        env.raiseSource = raiseSource;
        env.raiseHelpFile = raiseHelpFile;
    }
};

}  // namespace

int Vm::ConsoleSlotBase(int frame) const {
    if (frame < 0 || frame >= Depth()) return -1;
    return sp_ - frames_[static_cast<size_t>(Depth() - 1 - frame)].base;
}

int Vm::FramePc(int frame) const {
    if (frame < 0 || frame >= Depth()) return -1;
    if (frame == 0) return pc_;
    return frames_[static_cast<size_t>(Depth() - frame)].returnPc;  // the call of the frame above
}

Err Vm::RunConsole(const ConsoleCode& console, int frame, int64_t budget, Value& result, std::string& message) {
    result = Value();
    message.clear();
    if (consoleFloor_ > 0 || ConsoleSlotBase(frame) != console.tempBase || console.entry != static_cast<int>(code_.size()) ||
        prog_.code.empty() || static_cast<Op>(prog_.code.back()) != Op::ConsoleEnd) {
        message = "the console statement was compiled for another state of the run";
        return Err::InvalidCall;
    }
    const Frame& typedAt = frames_[static_cast<size_t>(Depth() - 1 - frame)];
    const int base = typedAt.base;
    const int proc = typedAt.proc;
    const size_t ownCode = code_.size();
    const size_t ownFrames = frames_.size();
    const size_t ownGosubs = gosubs_.size();
    const int ownPc = pc_, ownSp = sp_, ownEndPc = endPc_, ownAssertPc = assertPc_, ownSkip = skipBreakAt_;
    const bool ownSliced = slicedAt_, ownGo = goRun_;
    const StopKind ownStop = lastStop_;
    OpenFile* const ownFile = curFile_;
    const int ownFileNo = curFileNo_;
    const uint32_t ownDllByVal = dllByVal_;
    const RunError ownError = error_;
    const Value ownResult = lastResult_;
    const ErrFields ownErr = ErrFields::Of(env_);
    std::string ownPrint;
    ownPrint.swap(printLine_);  // the script's unfinished print line waits for the script

    Err outcome = Err::None;
    try {
        code_.insert(code_.end(), prog_.code.begin() + console.entry, prog_.code.end());
        const size_t temps = console.temps.size();
        if (!GrowStack(static_cast<size_t>(sp_) + temps + static_cast<size_t>(console.maxStack) + 8)) {
            outcome = Err::OutOfStack;
        } else {
            for (size_t k = 0; k < temps; ++k) {
                Value& cell = stack_[static_cast<size_t>(sp_) + k];
                cell = console.temps[k];
                cell.fixed = console.temps[k].fixed;
                cell.variant = false;
            }
            sp_ += static_cast<int>(temps);
            Frame& own = frames_.emplace_back();
            own.proc = proc;
            own.base = base;
            own.returnPc = -1;
            consoleFloor_ = static_cast<int>(frames_.size());
            goRun_ = false;
            pc_ = console.entry;
            const RunStatus r = Run(nullptr, budget, false);
            const bool ended = r == RunStatus::Paused && pc_ == static_cast<int>(code_.size()) - 1 &&
                               frames_.size() == static_cast<size_t>(consoleFloor_);
            if (ended) {
                if (console.expression && sp_ > ownSp + static_cast<int>(temps)) {
                    result = std::move(stack_[static_cast<size_t>(sp_) - 1]);
                    result.fixed = false;
                    result.variant = false;
                }
                FlushPrint();
            } else if (r == RunStatus::Failed) {
                outcome = error_.code == Err::None ? Err::InvalidCall : error_.code;
                message = error_.code == Err::StepBudget
                              ? "the console statement was stopped after " + std::to_string(budget) + " instructions"
                              : error_.text;
            } else {
                outcome = Err::InvalidCall;
                message = "the console statement did not come to its end";
            }
        }
    } catch (const std::bad_alloc&) {
        outcome = Err::OutOfMemory;
    } catch (const std::length_error&) {
        outcome = Err::OutOfMemory;
    }
    if (outcome != Err::None && message.empty()) message = ErrText(outcome);

    // The run as it stood: the console's frames and cells gone, its code taken off.
    for (size_t s = static_cast<size_t>(ownSp); s < stack_.size() && s < static_cast<size_t>(std::max(sp_, ownSp)); ++s) {
        stack_[s] = Value();
        stack_[s].fixed = false;
        stack_[s].variant = false;
    }
    while (frames_.size() > ownFrames) frames_.pop_back();
    if (gosubs_.size() > ownGosubs) gosubs_.resize(ownGosubs);
    code_.resize(ownCode);
    consoleFloor_ = 0;
    pc_ = ownPc;
    sp_ = ownSp;
    endPc_ = ownEndPc;
    assertPc_ = ownAssertPc;
    skipBreakAt_ = ownSkip;
    slicedAt_ = ownSliced;
    goRun_ = ownGo;
    lastStop_ = ownStop;
    curFile_ = ownFile;
    curFileNo_ = ownFileNo;
    dllByVal_ = ownDllByVal;
    error_ = ownError;
    lastResult_ = ownResult;
    printLine_.swap(ownPrint);
    if (outcome != Err::None) ownErr.Restore(env_);  // Err as the script had it
    return outcome;
}

}  // namespace basic
