// The context's error breakpoints: conditions compiled as watches of module-level names
// (Err among them) and handed to the machine, which tests them where errors are raised.
#include "Context.h"
#include "Watch.h"

namespace basic {

namespace {

// A condition's code, or null for none; false (with the reason) when it does not compile.
bool ConditionCode(const Program& prog, const std::string& text, std::shared_ptr<const WatchCode>& out,
                   std::string& message) {
    out.reset();
    if (text.find_first_not_of(" \t") == std::string::npos) return true;
    auto code = std::make_shared<WatchCode>();
    if (!CompileWatch(prog, -1, text, *code)) {
        message = "the condition " + text + " does not compile as an expression that only reads";
        return false;
    }
    out = std::move(code);
    return true;
}

}  // namespace

int32_t Context::SetErrorBreaks(bool all, const std::string& allCondition, bool unhandled,
                                const std::string& unhandledCondition, std::string& message) {
    message.clear();
    if (!vm_ || !prog_ || state_ == State::Editing) {
        message = "the program is not compiled";
        return 2;
    }
    Vm::ErrorBreak handled{all, nullptr}, others{unhandled, nullptr};
    if (!ConditionCode(*prog_, all ? allCondition : std::string(), handled.condition, message) ||
        !ConditionCode(*prog_, unhandled ? unhandledCondition : std::string(), others.condition, message))
        return 2;
    vm_->SetErrorBreaks(std::move(handled), std::move(others));
    return 0;
}

}  // namespace basic
