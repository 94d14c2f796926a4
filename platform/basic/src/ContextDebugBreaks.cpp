// The context's error and data breakpoints: conditions and watched expressions compiled
// as watches (error conditions of module-level names, Err among them; a data breakpoint's
// in the scope of its call) and handed to the machine, which tests them itself.
#include "Context.h"
#include "Watch.h"

namespace basic {

namespace {

// A condition's code, or null for none; false (with the reason) when it does not compile.
bool ConditionCode(const Program& prog, const std::string& text, std::shared_ptr<const WatchCode>& out,
                   std::string& message) {
    // Clearing first means blank text, empty or only spaces and tabs, succeeds with a null
    // pointer, which callers pass on as "no condition".
    out.reset();
    if (text.find_first_not_of(" \t") == std::string::npos) return true;
    auto code = std::make_shared<WatchCode>();
    // No procedure is given (-1), so the text compiles against module-level names and not against
    // the locals of any call.
    if (!CompileWatch(prog, -1, text, *code)) {
        message = "the condition " + text + " does not compile as an expression that only reads";
        return false;
    }
    out = std::move(code);
    return true;
}

}  // namespace

// Both conditions are compiled before the machine is told anything, so a failure (2, with the
// reason in message) leaves its earlier settings as they were.
int32_t Context::SetErrorBreaks(bool all, const std::string& allCondition, bool unhandled,
                                const std::string& unhandledCondition, std::string& message) {
    message.clear();
    if (!vm_ || !prog_ || state_ == State::Editing) {
        message = "the program is not compiled";
        return 2;
    }
    Vm::ErrorBreak handled{all, nullptr}, others{unhandled, nullptr};
    // A kind that is switched off passes empty text, so leftover condition text that no longer
    // compiles cannot make the call fail.
    if (!ConditionCode(*prog_, all ? allCondition : std::string(), handled.condition, message) ||
        !ConditionCode(*prog_, unhandled ? unhandledCondition : std::string(), others.condition, message))
        return 2;
    vm_->SetErrorBreaks(std::move(handled), std::move(others));
    return 0;
}

int32_t Context::SetDataBreak(int32_t frame, const std::string& expression, bool becomesTrue,
                              const std::string& condition, const std::string& hit, int32_t* id, std::string& message) {
    message.clear();
    if (id) *id = 0;
    int proc = -1, line = 0;
    // The run must be paused before a frame is looked up. FrameAt fills proc, which sets the scope
    // for both compilations below; a negative frame skips the lookup and leaves proc at -1, the
    // module level.
    if (!vm_ || !prog_ || state_ != State::Stepping || (frame >= 0 && !vm_->FrameAt(frame, proc, line))) {
        message = state_ == State::Stepping ? "no such frame" : "the script is not paused";
        return 2;
    }
    Vm::DataBreakRequest wanted;
    wanted.frame = frame;
    wanted.text = expression;
    wanted.becomesTrue = becomesTrue;
    if (!ParseHitCondition(hit, wanted.hit)) {
        message = "the hit count " + hit + " is not understood (5, = 5, >= 5, > 5, < 5, <= 5 or % 5)";
        return 2;
    }
    auto code = std::make_shared<WatchCode>();
    if (!CompileWatch(*prog_, proc, expression, *code)) {
        message = expression + " does not compile as an expression that only reads";
        return 2;
    }
    wanted.code = std::move(code);
    if (condition.find_first_not_of(" \t") != std::string::npos) {
        auto tested = std::make_shared<WatchCode>();
        if (!CompileWatch(*prog_, proc, condition, *tested)) {
            message = "the condition " + condition + " does not compile as an expression that only reads";
            return 2;
        }
        wanted.condition = std::move(tested);
    }
    // The machine learns here whether the caller left out id. An answer of 0 means no breakpoint
    // was made, which is also what *id was set to at the start.
    const int made = vm_->SetDataBreak(wanted, id == nullptr, message);
    if (!made) return 2;
    if (id) *id = made;
    return 0;
}

int32_t Context::ClearDataBreaks() {
    if (vm_) vm_->ClearDataBreaks();
    return 0;
}

bool Context::DataStop(int32_t& id, std::string& expression, std::string& before, std::string& after) const {
    // The stop reason is tested first, so an earlier data stop is not reported once the run has
    // stopped for another reason. On false the outputs are left untouched.
    const Vm::DataStop* stop = vm_ && stopReason_ == enaStopDataBreakpoint ? vm_->LastDataStop() : nullptr;
    if (!stop) return false;
    id = stop->id;
    expression = stop->text;
    before = stop->before;
    after = stop->after;
    return true;
}

}  // namespace basic
